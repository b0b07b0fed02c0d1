/*
 * Keeps the question bank as a vector of rows of six field texts, filled from table 题库 through the
 * editor's own connection and recordset, and written back in one transaction. Every change is
 * announced: a reset pair around a reload or import, an add pair around new rows, and rowsChanged
 * over edited rows. A table not read to its end sets m_readProblem, which blocks saving until an
 * open reads it whole. Rows keep their rowid and loaded flag, so a save can tell later draws from
 * the quiz master's edits.
 */
#include "BankEditor.h"

#include "ContestDatabase.h"
#include "QuestionKinds.h"
#include "QuestionRow.h"
#include "TabSeparatedText.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Rows are keyed by rowid, which is 编号 where 编号 is the table's key and stays
// unique where a bank made elsewhere repeats 编号 or leaves it empty. Saying the
// order keeps the engine from reading the rows through an index in another order.
const QString bankQuery = u"select 类型,题目,答案,限时,分值,是否抽过,rowid from 题库 order by rowid"_s;

// The six stored fields; column 0 and imported columns past the flag are never written.
bool isQuestionColumn(int column)
{
    return column >= BankColumns::Type && column <= BankColumns::DrawnFlag;
}

// ASCII digits only, and at least one: "30" passes; "", "30s" and "30.5" fail.
bool isWholeSeconds(const QString &text)
{
    static const QRegularExpression digits(u"^[0-9]+$"_s);
    return digits.match(text).hasMatch();
}

} // namespace

BankEditor::BankEditor(QObject *parent)
    : QObject(parent)
    , m_titles(BankColumns::titles())
    , m_widths(BankColumns::widths())
{
}

BankEditor::~BankEditor()
{
    close();
}

Outcome BankEditor::open(const QString &folder)
{
    const QString path = ContestDatabase::filePath(folder);
    Outcome outcome = Outcome::success();
    // Cleared first, so a bank that now reads whole can be saved again.
    m_readProblem.clear();
    if (m_connection.open(path)) {
        m_recordset.setConnection(&m_connection);
        outcome = loadGridFromQuery(
            m_recordset, bankQuery, BankColumns::widths(), BankColumns::titles(), BankColumns::kindCodes());
        if (!outcome) {
            // Saving over a bank read only in part would delete what was not read.
            m_readProblem = m_recordset.failedRow() > 0
                ? u"第 %1 题（按表中顺序）读不出来，题库文件可能已损坏：%2"_s.arg(m_recordset.failedRow())
                      .arg(outcome.error)
                : outcome.error;
            // The caller sees the same reason, row number included, inside the message below.
            outcome.error = m_readProblem;
        }
    } else {
        outcome = Outcome::failure(m_connection.lastError());
    }
    // An empty bank still offers a row to type the first question into.
    if (m_rows.empty())
        appendRows(1);
    // The spare row is added before this return, so even a failed open leaves a row to type into.
    if (!outcome)
        return Outcome::failure(u"无法读取题库，表格中没有显示任何题目：%1"_s.arg(outcome.error));
    return outcome;
}

void BankEditor::close()
{
    m_recordset.close();
    m_connection.close();
}

Outcome BankEditor::loadGridFromQuery(Recordset &recordset, const QString &statement, const QList<int> &widths,
    const QStringList &titles, const QList<int> &kindCodes)
{
    // A length mismatch stops before the grid is touched or any signal is sent.
    if (titles.size() != kindCodes.size() || widths.size() != kindCodes.size())
        return Outcome::failure(u"查询字段的数量+1，列标题的数量，列宽的数量，列类型的数量不一致。"_s);

    // The reset pair brackets the reload even when the query fails, so a view drops its old rows
    // either way.
    Q_EMIT gridAboutToBeReset();
    m_rows.clear();
    m_titles = BankColumns::titles();
    for (qsizetype i = 0; i < std::min<qsizetype>(titles.size(), m_titles.size()); ++i)
        m_titles[i] = titles.at(i);
    m_widths = widths;

    Outcome outcome = Outcome::success();
    if (recordset.open(statement)) {
        // Grid column 0 has no result column, so titles.size() - 1 fields are read and the next
        // result column, if any, is the rowid: seven result columns and seven titles give
        // cellColumns 6 and keyColumn 6.
        const int cellColumns = std::min<int>(recordset.fieldCount(), int(titles.size()) - 1);
        const int keyColumn = recordset.fieldCount() >= titles.size() ? int(titles.size()) - 1 : -1;
        m_rows.reserve(std::size_t(recordset.recordCount()));
        for (recordset.moveFirst(); !recordset.atEnd(); recordset.moveNext()) {
            Row row;
            for (int c = 0; c < std::min(cellColumns, BankColumns::fieldCount); ++c)
                row.fields[std::size_t(c)] = recordset.readText(c);
            if (keyColumn >= 0)
                row.key = recordset.readText(keyColumn).toLongLong();
            // Compared at save time with the table's flag at that moment, to spot a draw made
            // meanwhile.
            row.loadedFlag = row.fields[BankColumns::DrawnFlag - 1];
            m_rows.push_back(std::move(row));
        }
    } else {
        outcome = Outcome::failure(recordset.lastError());
    }
    Q_EMIT gridReset();
    return outcome;
}

QString BankEditor::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const Row &r = m_rows[std::size_t(row)];
    // An imported row's own number, else the 1-based position: row 0 shows "1".
    if (column == BankColumns::Number)
        return r.number.isEmpty() ? QString::number(row + 1) : r.number;
    if (column >= BankColumns::count)
        return r.extraCells.value(column - BankColumns::count);
    if (!isQuestionColumn(column))
        return {};
    return r.fields[std::size_t(column - 1)];
}

BankFields BankEditor::fields(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return m_rows[std::size_t(row)].fields;
}

// Reports whether the text changed, so callers signal only real edits; a flag written here counts
// as the quiz master's and wins over the table's at save time.
bool BankEditor::writeField(Row &row, int column, const QString &text)
{
    QString &field = row.fields[std::size_t(column - 1)];
    if (field == text)
        return false;
    field = text;
    if (column == BankColumns::DrawnFlag)
        row.flagChangedInGrid = true;
    return true;
}

bool BankEditor::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= rowCount() || !isQuestionColumn(column))
        return false;
    // True for any editable cell, but rowsChanged is emitted only when the text differs.
    if (writeField(m_rows[std::size_t(row)], column, text))
        Q_EMIT rowsChanged(row, row);
    return true;
}

bool BankEditor::isBlankRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return true;
    return !QuestionRow::holdsQuestion(m_rows[std::size_t(row)].fields);
}

QString BankEditor::cellProblem(int row, int column) const
{
    if (isBlankRow(row))
        return {};
    const BankFields &f = m_rows[std::size_t(row)].fields;
    const QString &type = f[BankColumns::Type - 1];
    switch (column) {
    case BankColumns::Type:
        if (!QuestionKinds::isKnownType(type))
            return u"题型必须是“必答题”、“抢答题”或“风险题”，否则这道题永远不会被抽到。"_s;
        break;
    case BankColumns::Value: {
        if (type == QuestionKinds::risk && !QuestionKinds::isRiskValue(f[BankColumns::Value - 1]))
            return u"风险题的分值必须是 10、20 或 30，否则这道题永远不会被抽到。"_s;
        break;
    }
    case BankColumns::TimeLimit:
        // An empty time limit on a question row is flagged too.
        if (!isWholeSeconds(f[BankColumns::TimeLimit - 1]))
            return u"限时必须是以秒计的整数（如 30），否则倒计时无法正常进行。"_s;
        break;
    default:
        break;
    }
    return {};
}

void BankEditor::appendRows(int count)
{
    // A count of zero or less adds nothing, as when a paste fits inside the grid.
    if (count <= 0)
        return;
    const int first = rowCount();
    // The announced range is the new rows' indices: 3 rows added onto 5 announce 5 to 7.
    Q_EMIT rowsAboutToBeAdded(first, first + count - 1);
    m_rows.resize(m_rows.size() + std::size_t(count));
    Q_EMIT rowsAdded();
}

void BankEditor::currentRowChanged(int row)
{
    // Only the last row acts: with 5 rows, reaching row 4 flags it "0" if empty and adds row 5,
    // the new last row.
    if (row < 0 || row != rowCount() - 1)
        return;
    // Only the row the cursor reached is touched: the flags of the other rows,
    // drawn questions among them, stay as they are.
    QString &flag = m_rows[std::size_t(row)].fields[BankColumns::DrawnFlag - 1];
    if (flag.isEmpty()) {
        flag = u"0"_s;
        Q_EMIT rowsChanged(row, row);
    }
    appendRows(1);
}

void BankEditor::markAllUndrawn()
{
    if (m_rows.empty())
        return;
    for (Row &row : m_rows) {
        row.fields[BankColumns::DrawnFlag - 1] = u"0"_s;
        // Marked as the grid's change, so the save keeps "0" over a later draw in the table.
        row.flagChangedInGrid = true;
    }
    Row &last = m_rows.back();
    // A last row without a type is the spare row; its flag is emptied again.
    if (last.fields[BankColumns::Type - 1].isEmpty())
        last.fields[BankColumns::DrawnFlag - 1].clear();
    Q_EMIT rowsChanged(0, rowCount() - 1);
}

QString BankEditor::copyBlock(int top, int left, int bottom, int right) const
{
    QList<QStringList> block;
    // Clipped to the grid's rows and the standard columns: column 0's numbers are copied, imported
    // extra columns are not.
    for (int r = std::max(top, 0); r <= std::min(bottom, rowCount() - 1); ++r) {
        QStringList cells;
        for (int c = std::max(left, 0); c <= std::min(right, BankColumns::count - 1); ++c)
            cells << cell(r, c);
        block << cells;
    }
    return TabSeparatedText::compose(block);
}

int BankEditor::pasteBlock(int row, int column, const QString &text)
{
    const QList<QStringList> block = TabSeparatedText::parse(text);
    if (block.isEmpty() || row < 0 || column < 0)
        return 0;
    // Grows the grid to fit: 3 rows pasted at row 8 of 10 add 1 row.
    appendRows(row + int(block.size()) - rowCount());
    for (qsizetype r = 0; r < block.size(); ++r) {
        Row &target = m_rows[std::size_t(row + r)];
        const QStringList &cells = block.at(r);
        for (qsizetype c = 0; c < cells.size(); ++c) {
            // Cells in column 0 or past the flag are skipped, but their rows still count toward
            // growth and the result.
            if (isQuestionColumn(column + int(c)))
                writeField(target, column + int(c), cells.at(c));
        }
    }
    Q_EMIT rowsChanged(row, row + int(block.size()) - 1);
    return int(block.size());
}

void BankEditor::clearCells(const QList<std::pair<int, int>> &cells)
{
    // Starting inverted means no signal when nothing changed; otherwise one signal spans the
    // lowest to highest changed row.
    int first = rowCount();
    int last = -1;
    for (const auto &[row, column] : cells) {
        if (row < 0 || row >= rowCount() || !isQuestionColumn(column))
            continue;
        if (writeField(m_rows[std::size_t(row)], column, QString())) {
            first = std::min(first, row);
            last = std::max(last, row);
        }
    }
    if (last >= first)
        Q_EMIT rowsChanged(first, last);
}

void BankEditor::importGrid(const QStringList &titles, const QList<QStringList> &rows)
{
    Q_EMIT gridAboutToBeReset();
    const QStringList current = BankColumns::titles();
    m_titles = titles;
    // Padding guarantees the standard titles; titles beyond them are kept and make the extra
    // columns.
    if (m_titles.size() < BankColumns::count)
        m_titles.resize(BankColumns::count);
    for (int c = 0; c < BankColumns::count; ++c) {
        if (m_titles.at(c).isEmpty())
            m_titles[c] = current.at(c);
    }
    m_rows.clear();
    m_rows.reserve(std::size_t(rows.size()));
    for (const QStringList &cells : rows) {
        Row row;
        // Cells are whole grid rows here, with index 0 the number, unlike replaceGrid() where
        // index 0 is the first field.
        row.number = cells.value(BankColumns::Number);
        for (int c = 0; c < BankColumns::fieldCount; ++c)
            row.fields[std::size_t(c)] = cells.value(c + 1);
        if (cells.size() > BankColumns::count)
            row.extraCells = cells.mid(BankColumns::count, m_titles.size() - BankColumns::count);
        m_rows.push_back(std::move(row));
    }
    if (m_rows.empty())
        m_rows.resize(1);
    Q_EMIT gridReset();
}

void BankEditor::replaceGrid(const QStringList &titles, const QList<QStringList> &rows)
{
    Q_EMIT gridAboutToBeReset();
    // Drops imported extra columns; an empty title keeps the current one rather than the standard
    // one.
    m_titles.resize(BankColumns::count);
    for (qsizetype i = 0; i < std::min<qsizetype>(titles.size(), m_titles.size()); ++i) {
        if (!titles.at(i).isEmpty())
            m_titles[i] = titles.at(i);
    }
    m_rows.clear();
    m_rows.reserve(std::size_t(rows.size()));
    for (const QStringList &cells : rows) {
        Row row;
        for (qsizetype c = 0; c < std::min<qsizetype>(cells.size(), BankColumns::fieldCount); ++c)
            row.fields[std::size_t(c)] = cells.at(c);
        m_rows.push_back(std::move(row));
    }
    if (m_rows.empty())
        m_rows.resize(1);
    Q_EMIT gridReset();
}

QList<ContestDatabase::StoredQuestion> BankEditor::questionsToStore(const QHash<qint64, QString> &currentFlags) const
{
    QList<ContestDatabase::StoredQuestion> questions;
    questions.reserve(qsizetype(m_rows.size()));
    for (int r = 0; r < rowCount(); ++r) {
        if (isBlankRow(r))
            continue;
        const Row &row = m_rows[std::size_t(r)];
        Question q;
        q.type = row.fields[0];
        q.text = row.fields[1];
        q.answer = row.fields[2];
        q.timeLimit = row.fields[3];
        q.value = row.fields[4];
        q.drawnFlag = row.fields[5];
        // A flag the table changed since loading (a draw by hotkey) wins over the
        // grid's copy, unless the quiz master set this row's flag in the grid.
        const auto current = row.key > 0 ? currentFlags.constFind(row.key) : currentFlags.cend();
        // Example: loaded "0", a hotkey draw sets the table to "1", grid untouched: "1" is stored.
        // A new row, or one whose rowid the table no longer has, keeps the grid's flag.
        if (current != currentFlags.cend() && *current != row.loadedFlag && !row.flagChangedInGrid)
            q.drawnFlag = *current;
        questions << ContestDatabase::StoredQuestion { row.key, q };
    }
    return questions;
}

Outcome BankEditor::saveBank()
{
    if (!m_connection.isOpen())
        return Outcome::failure(u"保存失败：题库文件没有打开，题库没有任何改动。"_s);
    if (!m_readProblem.isEmpty())
        return Outcome::failure(
            u"题库没有完整读出，不能保存，否则没有读出的题目会丢失。题库没有任何改动。\n原因：%1"_s.arg(m_readProblem));
    // The table's flags are read in the same transaction that writes, right before the rows to
    // store are built.
    const Outcome outcome = m_connection.inTransaction([this] {
        QHash<qint64, QString> currentFlags;
        Outcome step = ContestDatabase::readQuestionFlags(m_connection, currentFlags);
        if (step)
            step = ContestDatabase::storeQuestions(m_connection, questionsToStore(currentFlags));
        // Written into a file that was deleted or renamed meanwhile, the bank would be lost at exit.
        if (step && m_connection.fileHasMoved())
            step = Outcome::failure(u"题库文件“%1”已被删除或移走。"_s.arg(m_connection.path()));
        return step;
    });
    if (!outcome)
        return Outcome::failure(
            u"保存失败，题库没有任何改动，表格中的修改都还在。"
            "题库文件可能正被其他程序占用、是只读的、磁盘已满或文件已被移走。\n详细原因：%1"_s.arg(outcome.error));
    return outcome;
}
