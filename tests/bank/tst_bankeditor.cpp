/*
 * Exercises BankEditor with no window, against a real data.mdb in a fresh TempContest that init
 * creates and cleanup removes for each test. The BankFixture helpers add rows to the table, read
 * the grid without its number column (grid, flags) and read the table back (stored). The tests
 * cover what opening shows, the spare row that appears when the cursor reaches the last row, the
 * drawn-flag reset, cell marking, tab-separated paste and copy, and a save that must either write
 * the whole grid or leave the file exactly as it was. Several tests open a second connection, or a
 * ContestScreen, on the same file while the editor still holds its grid.
 */
#include "BankEditor.h"
#include "BankFixture.h"
#include "ContestScreen.h"
#include "DbConnection.h"
#include "ImmutableFile.h"
#include "ImportSummary.h"
#include "MainConnection.h"
#include "SheetImport.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace BankFixture;

using Rows = QList<QStringList>;

namespace {

// Fixture rows hold the six fields after the number column: 类型, 题目, 答案, 限时, 分值 and the drawn flag.
// Field i therefore sits in grid column i + 1.
const QStringList compulsory1 { u"必答题"_s, u"第一题"_s, u"答一"_s, u"30"_s, u"10"_s, u"0"_s };
const QStringList compulsory2 { u"必答题"_s, u"第二题"_s, u"答二"_s, u"30"_s, u"10"_s, u"0"_s };
const QStringList compulsory3 { u"必答题"_s, u"第三题"_s, u"答三"_s, u"30"_s, u"10"_s, u"0"_s };
// What the editor shows for a row with no question: six empty cells, with not even a flag.
const QStringList emptyRow { u""_s, u""_s, u""_s, u""_s, u""_s, u""_s };

// Takes the row by value, so the shared constants above are never changed; field is a fixture
// index, not a grid column.
QStringList changed(QStringList row, int field, const QString &text)
{
    row[field] = text;
    return row;
}

QStringList withFlag(const QStringList &row, const QString &flag)
{
    return changed(row, 5, flag);
}

} // namespace

// The bank editor without its window: loading, the cursor rule, the reset,
// block edits and the save, against a real data.mdb.
class TestBankEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void opensTheBank_data();
    void opensTheBank();
    void missingFileShowsOneEmptyRowAndSaysWhy();
    void unequalLoaderListsLeaveTheGrid();
    void saveStoresTheGridTopToBottom();
    void currentRowRule_data();
    void currentRowRule();
    void markAllUndrawn_data();
    void markAllUndrawn();
    void undrawableCellsAreMarked_data();
    void undrawableCellsAreMarked();
    void pasteBlock_data();
    void pasteBlock();
    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();
    void questionDrawnMeanwhileKeepsItsMark_data();
    void questionDrawnMeanwhileKeepsItsMark();
    void replaceGridTakesTitlesAndRows();
    void partlyReadBankIsNeverSavedOver_data();
    void partlyReadBankIsNeverSavedOver();
    void saveKeepsColumnsTheGridDoesNotShow_data();
    void saveKeepsColumnsTheGridDoesNotShow();
    void importSummaryCountsWhatTheSaveStores();
    void rowClearedOfItsQuestionIsNotStored();

private:
    std::unique_ptr<TempContest> m_contest;
};

void TestBankEditor::init()
{
    m_contest = std::make_unique<TempContest>();
    QVERIFY2(m_contest->isValid(), qPrintable(m_contest->error()));
}

void TestBankEditor::cleanup()
{
    m_contest.reset();
}

void TestBankEditor::opensTheBank_data()
{
    QTest::addColumn<Rows>("bank");
    QTest::addColumn<Rows>("shown");

    // An empty table still opens as one empty row, so the user has somewhere to type.
    QTest::newRow("empty table: one empty row to type into") << Rows {} << Rows { emptyRow };
    QTest::newRow("rows in table order") << Rows { compulsory2, compulsory1 } << Rows { compulsory2, compulsory1 };
    // Quotes, line breaks with and without CR, an emoji, a tab, edge spaces and an empty flag, all
    // of which must come back untrimmed and unconverted.
    const QStringList odd { u"风险题"_s, u"It's \"quoted\"\nline two\r\nthree"_s, u"  😀 é\t中  "_s, u"abc"_s, u"25"_s,
        u""_s };
    QTest::newRow("texts exactly as stored") << Rows { odd } << Rows { odd };
}

void TestBankEditor::opensTheBank()
{
    QFETCH(Rows, bank);
    QFETCH(Rows, shown);
    for (const QStringList &row : bank)
        add(*m_contest, row);

    BankEditor editor;
    QVERIFY(editor.open(m_contest->folder()));
    QCOMPARE(grid(editor), shown);
    QCOMPARE(editor.titles(), BankColumns::titles());
    // The number column shows the 1-based grid position, not the stored key: row 0 shows "1".
    for (int r = 0; r < editor.rowCount(); ++r)
        QCOMPARE(editor.cell(r, BankColumns::Number), QString::number(r + 1));
}

void TestBankEditor::missingFileShowsOneEmptyRowAndSaysWhy()
{
    // With data.mdb gone, the open fails and names the file, the grid falls back to one empty row,
    // and the save then fails as well.
    m_contest->removeFile(u"data.mdb"_s);
    BankEditor editor;
    const Outcome opened = editor.open(m_contest->folder());
    QVERIFY(!opened);
    QVERIFY2(opened.error.contains(u"data.mdb"_s), qPrintable(opened.error));
    QCOMPARE(grid(editor), Rows { emptyRow });
    QVERIFY(!editor.saveBank());
    QVERIFY2(!QFile::exists(m_contest->databasePath()), "the editor must never create the file");
}

void TestBankEditor::unequalLoaderListsLeaveTheGrid()
{
    add(*m_contest, compulsory1);
    BankEditor editor;
    QVERIFY(editor.open(m_contest->folder()));
    Recordset recordset;
    recordset.setConnection(&editor.connection());
    // One queried field plus one makes 2, which matches the two widths, so the mismatch comes from
    // the title or kind lists; the load is refused and the grid keeps the row that open loaded.
    const Outcome loaded = editor.loadGridFromQuery(
        recordset, u"select 类型 from 题库"_s, { 40, 80 }, BankColumns::titles(), BankColumns::kindCodes());
    QCOMPARE(loaded.error, u"查询字段的数量+1，列标题的数量，列宽的数量，列类型的数量不一致。"_s);
    QCOMPARE(grid(editor), Rows { compulsory1 });
}

// Grid order is table order after the save, a kept question keeps its 编号 and
// a new one comes after the others, rows without a question are dropped, and
// every text arrives unchanged.
void TestBankEditor::saveStoresTheGridTopToBottom()
{
    add(*m_contest, compulsory1);
    add(*m_contest, compulsory2);
    add(*m_contest, compulsory3);
    // Leaves the keys at 2 and 3, so the test below can tell a kept 编号 from a renumbered one.
    m_contest->execute(u"delete from 题库 where 编号 = 1"_s); // keys no longer start at 1

    BankEditor editor;
    QVERIFY(editor.open(m_contest->folder()));
    // Quotes, a semicolon, SQL words, CRLF, an emoji and a tab: the save must store this text
    // exactly as typed.
    const QString tricky = u"It's \"x\"; drop table 题库; --\n第二行\r\n😀\t"_s;
    editor.setCell(0, BankColumns::Text, tricky);
    editor.clearCells({ { 1, 1 }, { 1, 2 }, { 1, 3 }, { 1, 4 }, { 1, 5 }, { 1, 6 } }); // second row emptied
    // Row 1 is now the last row, so the editor adds a spare row 2; rowCount goes from 2 to 3.
    editor.currentRowChanged(1); // last row: the spare row appears
    editor.setCell(2, BankColumns::Type, u"抢答题"_s); // a new question typed into the spare row
    editor.setCell(2, BankColumns::Text, u"新题"_s);
    // Row 2 is now last, so it gets flag "0" and a fourth, empty row is added.
    editor.currentRowChanged(2); // and another spare row, flag "0", left empty
    QCOMPARE(editor.rowCount(), 4);

    QVERIFY(editor.saveBank());
    const Rows expected { changed(compulsory2, 1, tricky), { u"抢答题"_s, u"新题"_s, u""_s, u""_s, u""_s, u"0"_s } };
    QCOMPARE(stored(*m_contest), expected);
    QList<qint64> keys;
    for (const Question &q : m_contest->questions())
        keys << q.id;
    // Row 0 keeps its key 2, the emptied row with key 3 is dropped, and the new question gets 4,
    // after every key the table has held.
    QCOMPARE(keys, (QList<qint64> { 2, 4 }));

    BankEditor reopened;
    QVERIFY(reopened.open(m_contest->folder()));
    QCOMPARE(grid(reopened), expected);
}

void TestBankEditor::currentRowRule_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QList<int>>("visits");
    QTest::addColumn<QStringList>("expected");

    // Each visit calls currentRowChanged. Only the last row reacts: an empty flag becomes "0", a
    // drawn or undrawn mark stays, and an empty spare row is added below.
    QTest::newRow("a row above the last: nothing")
        << QStringList { u"1"_s, u""_s, u"1"_s } << QList<int> { 0, 1 } << QStringList { u"1"_s, u""_s, u"1"_s };
    QTest::newRow("last row: drawn rows keep their marks")
        << QStringList { u"1"_s, u"0"_s, u"1"_s } << QList<int> { 2 } << QStringList { u"1"_s, u"0"_s, u"1"_s, u""_s };
    QTest::newRow("last row without a flag gets 0")
        << QStringList { u"1"_s, u""_s, u""_s } << QList<int> { 2 } << QStringList { u"1"_s, u""_s, u"0"_s, u""_s };
    // Visiting row 1 (the last of two) keeps its "1" and adds row 2; visiting row 2 then gives it
    // "0" and adds row 3: {1, 1, 0, ""}.
    QTest::newRow("on into the spare row")
        << QStringList { u"1"_s, u"1"_s } << QList<int> { 1, 2 } << QStringList { u"1"_s, u"1"_s, u"0"_s, u""_s };
    // -1 means no row is current, so the grid stays as it is.
    QTest::newRow("no current row") << QStringList { u"1"_s } << QList<int> { -1 } << QStringList { u"1"_s };
}

void TestBankEditor::currentRowRule()
{
    QFETCH(QStringList, flags);
    QFETCH(QList<int>, visits);
    QFETCH(QStringList, expected);
    for (const QString &flag : flags)
        add(*m_contest, withFlag(compulsory1, flag));

    BankEditor editor;
    QVERIFY(editor.open(m_contest->folder()));
    for (int row : visits)
        editor.currentRowChanged(row);
    QCOMPARE(BankFixture::flags(editor), expected);

    // Rows without a question, the spare rows, are not stored.
    QVERIFY(editor.saveBank());
    QStringList storedFlags;
    for (const Question &q : m_contest->questions())
        storedFlags << q.drawnFlag;
    // Only the rows that came from the table are stored, with any "0" the rule gave them; the
    // empty spare row is dropped.
    QCOMPARE(storedFlags, expected.mid(0, flags.size()));
}

void TestBankEditor::markAllUndrawn_data()
{
    QTest::addColumn<bool>("spareRow");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("without a spare row") << false << QStringList { u"0"_s, u"0"_s, u"0"_s };
    QTest::newRow("the spare row stays empty") << true << QStringList { u"0"_s, u"0"_s, u"0"_s, u""_s };
}

void TestBankEditor::markAllUndrawn()
{
    QFETCH(bool, spareRow);
    QFETCH(QStringList, expected);
    add(*m_contest, withFlag(compulsory1, u"1"_s));
    add(*m_contest, withFlag(compulsory2, u""_s));
    add(*m_contest, withFlag(compulsory3, u"0"_s));

    BankEditor editor;
    QVERIFY(editor.open(m_contest->folder()));
    if (spareRow)
        editor.currentRowChanged(2);
    // Sets every question row to "0" and leaves the flag of an empty spare row empty.
    editor.markAllUndrawn();
    QCOMPARE(flags(editor), expected);

    QVERIFY(editor.saveBank());
    // The fixture rows already carry "0", so the three rows are stored with their marks reset.
    QCOMPARE(stored(*m_contest), (Rows { compulsory1, compulsory2, compulsory3 }));
}

void TestBankEditor::undrawableCellsAreMarked_data()
{
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("marked");

    // Builds one row of cells and names the column whose mark the case checks.
    const auto row = [](const char *name, const QString &type, const QString &limit, const QString &value, int column,
                         bool marked) {
        QTest::newRow(name) << QStringList { type, u"题"_s, u"答"_s, limit, value, u"0"_s } << column << marked;
    };
    row("sound question", u"必答题"_s, u"30"_s, u"10"_s, BankColumns::Type, false);
    // The type must match exactly: another type, a trailing blank or no type at all is marked.
    row("other type", u"判断题"_s, u"30"_s, u"10"_s, BankColumns::Type, true);
    row("type with a blank", u"必答题 "_s, u"30"_s, u"10"_s, BankColumns::Type, true);
    row("no type", u""_s, u"30"_s, u"10"_s, BankColumns::Type, true);
    // For 风险题 only the text "20" passes; 25 and 20.0 are marked, while 25 passes for 必答题.
    row("risk value 20", u"风险题"_s, u"30"_s, u"20"_s, BankColumns::Value, false);
    row("risk value 25", u"风险题"_s, u"30"_s, u"25"_s, BankColumns::Value, true);
    row("risk value 20.0", u"风险题"_s, u"30"_s, u"20.0"_s, BankColumns::Value, true);
    row("compulsory value 25", u"必答题"_s, u"30"_s, u"25"_s, BankColumns::Value, false);
    // A time limit that is not a whole number, or is empty, is marked.
    row("time limit abc", u"抢答题"_s, u"abc"_s, u"10"_s, BankColumns::TimeLimit, true);
    row("time limit 1.5", u"抢答题"_s, u"1.5"_s, u"10"_s, BankColumns::TimeLimit, true);
    row("no time limit", u"抢答题"_s, u""_s, u"10"_s, BankColumns::TimeLimit, true);
    QTest::newRow("empty row") << emptyRow << int(BankColumns::Type) << false;
}

void TestBankEditor::undrawableCellsAreMarked()
{
    QFETCH(QStringList, row);
    QFETCH(int, column);
    QFETCH(bool, marked);
    BankEditor editor;
    // A fresh TempContest has an empty table, which opens as the single empty row that this test
    // fills.
    QVERIFY(editor.open(m_contest->folder())); // one empty row
    for (int c = 0; c < row.size(); ++c)
        editor.setCell(0, c + 1, row.at(c));
    // cellProblem returns the reason text, and an empty text means the cell is not marked.
    QCOMPARE(!editor.cellProblem(0, column).isEmpty(), marked);
    // Marked cells never block the save.
    QVERIFY(editor.saveBank());
}

void TestBankEditor::pasteBlock_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("expected");

    // Tabs split cells and LF or CRLF splits rows, and a trailing line break adds no row. Pasting
    // at row 0, column 2 fills 题目 and 答案 of two rows.
    QTest::newRow("inside the grid") << 0 << 2 << u"a\tb\nc\td\n"_s
                                     << Rows { changed(changed(compulsory1, 1, u"a"_s), 2, u"b"_s),
                                            changed(changed(compulsory2, 1, u"c"_s), 2, u"d"_s) };
    // The second line runs past row 1, so a new row is added; it gets only the pasted 类型, and its
    // flag stays empty.
    QTest::newRow("past the last row adds rows") << 1 << 1 << u"抢答题\r\n风险题\r\n"_s
                                                 << Rows { compulsory1, changed(compulsory2, 0, u"抢答题"_s),
                                                        { u"风险题"_s, u""_s, u""_s, u""_s, u""_s, u""_s } };
    // A cell that lands in column 0 is dropped. In "9\t抢答题" the 9 is dropped and 抢答题 lands in 类型.
    QTest::newRow("number column and columns past the flag are dropped")
        << 0 << 0 << u"9\t抢答题\nx\ty\n"_s
        << Rows { changed(compulsory1, 0, u"抢答题"_s), changed(compulsory2, 0, u"y"_s) };
    // Column 6 is the flag, so "1" marks row 0 as drawn and "extra" falls past the grid and is
    // dropped.
    QTest::newRow("flag and past it") << 0 << 6 << u"1\textra"_s << Rows { withFlag(compulsory1, u"1"_s), compulsory2 };
    // A quoted cell may hold a line break, and a doubled quote inside quotes stands for one quote.
    QTest::newRow("quoted cell with a line break")
        << 0 << 2 << u"\"line 1\nline 2\"\t\"say \"\"hi\"\"\""_s
        << Rows { changed(changed(compulsory1, 1, u"line 1\nline 2"_s), 2, u"say \"hi\""_s), compulsory2 };
}

void TestBankEditor::pasteBlock()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(Rows, expected);
    add(*m_contest, compulsory1);
    add(*m_contest, compulsory2);

    BankEditor editor;
    QVERIFY(editor.open(m_contest->folder()));
    editor.pasteBlock(row, column, text);
    QCOMPARE(grid(editor), expected);

    // What is copied pastes back to the same cells.
    const QString copied = editor.copyBlock(0, 1, editor.rowCount() - 1, 6);
    BankEditor other;
    QVERIFY(other.open(m_contest->folder()));
    other.pasteBlock(0, 1, copied);
    QCOMPARE(grid(other), expected);
}

void TestBankEditor::failedSaveChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("read-only file") << u"read-only file"_s;
    QTest::newRow("read-only folder") << u"read-only folder"_s;
    QTest::newRow("locked by another program") << u"locked"_s;
    QTest::newRow("renamed") << u"renamed"_s;
    QTest::newRow("removed") << u"removed"_s;
}

void TestBankEditor::failedSaveChangesNothing()
{
    QFETCH(QString, how);
    add(*m_contest, compulsory1);
    add(*m_contest, withFlag(compulsory2, u"1"_s));
    const Rows before = stored(*m_contest);
    const QString path = m_contest->databasePath();
    const QString elsewhere = m_contest->filePath(u"moved.mdb"_s);

    // The file or folder stays unwritable only while this object lives.
    std::unique_ptr<ImmutableFile> readOnly; // released before the table is read back, or at a failure
    auto breakFile = [&]() -> bool {
        if (how == u"read-only file" || how == u"read-only folder") {
            readOnly = std::make_unique<ImmutableFile>(how == u"read-only file" ? path : m_contest->folder());
            return readOnly->isLocked();
        }
        if (how == u"renamed")
            return QFile::rename(path, elsewhere);
        if (how == u"removed")
            return QFile::remove(path);
        return true;
    };
    // A file that is read-only from the start must still open for viewing; every other way breaks
    // the file after the editor has loaded it.
    if (how == u"read-only file") // read-only from the start: the editor still shows the bank
        QVERIFY(breakFile());

    BankEditor editor;
    QVERIFY(editor.open(m_contest->folder()));
    editor.setCell(0, BankColumns::Text, u"改过的题"_s);
    editor.markAllUndrawn();
    const Rows edited = grid(editor);

    DbConnection lock;
    if (how == u"locked") {
        QVERIFY(lock.open(path));
        // A second connection holds an exclusive SQLite lock, so the editor's write cannot get in.
        QVERIFY(lock.execute(u"BEGIN EXCLUSIVE"_s));
    } else if (how != u"read-only file") {
        QVERIFY(breakFile());
    }

    const Outcome saved = editor.saveBank();
    QVERIFY(!saved);
    // The error says that nothing was changed, and the grid keeps the user's edits so they can try
    // again.
    QVERIFY2(saved.error.contains(u"没有任何改动"_s), qPrintable(saved.error));
    QCOMPARE(grid(editor), edited);

    // Lock, read-only state and the rename are undone first, so the table can be read back and
    // compared.
    lock.close();
    readOnly.reset();
    if (how == u"renamed")
        QVERIFY(QFile::rename(elsewhere, path));
    if (how != u"removed")
        QCOMPARE(stored(*m_contest), before);
    else
        QVERIFY(!QFile::exists(path));
}

void TestBankEditor::questionDrawnMeanwhileKeepsItsMark_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("keys"); // how the bank numbers its rows
    QTest::addColumn<QStringList>("storedFlags");
    // The contest draws the second question while the editor holds the bank.
    QTest::newRow("grid untouched") << u""_s << u"key"_s << QStringList { u"0"_s, u"1"_s, u"0"_s };
    QTest::newRow("its question text edited") << u"text"_s << u"key"_s << QStringList { u"0"_s, u"1"_s, u"0"_s };
    // Row 0's flag is set to "1" by hand, and the contest's mark on row 1 survives beside it.
    QTest::newRow("another row's flag edited") << u"other flag"_s << u"key"_s << QStringList { u"1"_s, u"1"_s, u"0"_s };
    QTest::newRow("its flag emptied by hand") << u"flag"_s << u"key"_s << QStringList { u"0"_s, u""_s, u"0"_s };
    QTest::newRow("全部设为未抽") << u"reset"_s << u"key"_s << QStringList { u"0"_s, u"0"_s, u"0"_s };
    // Banks made elsewhere: 编号 a plain column that repeats or stays empty.
    QTest::newRow("编号 repeats") << u""_s << u"repeats"_s << QStringList { u"0"_s, u"1"_s, u"0"_s };
    QTest::newRow("编号 empty") << u""_s << u"empty"_s << QStringList { u"0"_s, u"1"_s, u"0"_s };
}

void TestBankEditor::questionDrawnMeanwhileKeepsItsMark()
{
    QFETCH(QString, edit);
    QFETCH(QString, keys);
    QFETCH(QStringList, storedFlags);
    if (keys != u"key") {
        // Rebuilds the table without a primary key, so 编号 becomes a plain column that can repeat
        // or stay NULL.
        QVERIFY(m_contest->execute(u"drop table 题库"_s));
        QVERIFY(m_contest->execute(u"create table 题库 (编号 INTEGER, 类型 TEXT, 题目 TEXT, 答案 TEXT, "
                                   u"限时 TEXT, 分值 TEXT, 是否抽过 TEXT)"_s));
    }
    add(*m_contest, compulsory1);
    add(*m_contest, compulsory2);
    add(*m_contest, compulsory3);
    if (keys == u"repeats")
        QVERIFY(m_contest->execute(u"update 题库 set 编号 = 1"_s));

    BankEditor editor;
    QVERIFY(editor.open(m_contest->folder()));

    ContestState state;
    DbConnection contestConnection;
    // A second connection opened the way the contest opens its own, so the draw writes to the file
    // behind the editor.
    QVERIFY(MainConnection::open(contestConnection, m_contest->folder()));
    ContestScreen contest(state, contestConnection);
    // Every pick returns 1, so the draw takes the second of the three compulsory questions.
    contest.setRandomPick([](int) { return 1; });
    contest.selectQuestionType(u"必答题"_s);
    contest.drawQuestion();
    QCOMPARE(contest.screen().questionText, u"第二题"_s);
    QCOMPARE(m_contest->questions().at(1).drawnFlag, u"1"_s);

    if (edit == u"text")
        editor.setCell(1, BankColumns::Text, u"第二题（改）"_s);
    else if (edit == u"other flag")
        editor.setCell(0, BankColumns::DrawnFlag, u"1"_s);
    else if (edit == u"flag")
        editor.setCell(1, BankColumns::DrawnFlag, u""_s);
    else if (edit == u"reset")
        editor.markAllUndrawn();

    QVERIFY(editor.saveBank());
    QStringList flags;
    for (const Question &q : m_contest->questions())
        flags << q.drawnFlag;
    QCOMPARE(flags, storedFlags);
}

void TestBankEditor::replaceGridTakesTitlesAndRows()
{
    add(*m_contest, withFlag(compulsory1, u"1"_s));
    BankEditor editor;
    QVERIFY(editor.open(m_contest->folder()));
    // The given titles replace the first ones, and an empty title keeps the standard one. Short
    // rows are padded with empty cells, and cells past the flag are dropped.
    editor.replaceGrid(
        { u"序号"_s, u"类型"_s, u""_s }, { { u"抢答题"_s, u"问"_s }, compulsory2 + QStringList { u"x"_s } });
    QStringList titles = BankColumns::titles();
    titles[0] = u"序号"_s;
    titles[1] = u"类型"_s;
    QCOMPARE(editor.titles(), titles);
    QCOMPARE(grid(editor), (Rows { { u"抢答题"_s, u"问"_s, u""_s, u""_s, u""_s, u""_s }, compulsory2 }));

    // Imported rows are new questions: the table's old marks do not carry over.
    m_contest->execute(u"update 题库 set 是否抽过 = '1'"_s);
    QVERIFY(editor.saveBank());
    QCOMPARE(stored(*m_contest), (Rows { { u"抢答题"_s, u"问"_s, u""_s, u""_s, u""_s, u""_s }, compulsory2 }));
}

// A bank with a damaged record: SQLite counts its 40 rows, reading stops at
// the 17th (made by fixtures/make_corrupt_record.py). Whatever the grid then
// holds, the save is refused and the file keeps every byte.
void TestBankEditor::partlyReadBankIsNeverSavedOver_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("a question typed") << u"type"_s;
    QTest::newRow("an import") << u"import"_s;
}

void TestBankEditor::partlyReadBankIsNeverSavedOver()
{
    QFETCH(QString, edit);
    const QString path = m_contest->databasePath();
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::copy(QStringLiteral(QUIZHOST_BANK_FIXTURES "/corrupt_record.mdb"), path));
    // The copied fixture is made writable, so a refused save comes from the editor and not from
    // file permissions.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    BankEditor editor;
    const Outcome opened = editor.open(m_contest->folder());
    QVERIFY(!opened);
    QVERIFY2(opened.error.startsWith(u"无法读取题库"_s), qPrintable(opened.error));
    // The error names the question where reading stopped.
    QVERIFY2(opened.error.contains(u"第 17 题"_s), qPrintable(opened.error));
    // Nothing from the partial read is kept in the grid.
    QCOMPARE(grid(editor), Rows { emptyRow });

    if (edit == u"type")
        editor.setCell(0, BankColumns::Type, u"必答题"_s);
    else
        editor.importGrid(BankColumns::titles(), { QStringList { u"1"_s } + compulsory1 });
    const Outcome saved = editor.saveBank();
    QVERIFY(!saved);
    QVERIFY2(saved.error.startsWith(u"题库没有完整读出，不能保存"_s), qPrintable(saved.error));
    QVERIFY2(saved.error.contains(u"第 17 题"_s), qPrintable(saved.error));
    // Closed so the editor's connection is released before the file's bytes are compared.
    editor.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == before);
}

// A bank made elsewhere, with columns of its own between and after the six:
// a save updates the six in the rows it keeps, and the table's other values,
// its columns, types and indexes stay.
void TestBankEditor::saveKeepsColumnsTheGridDoesNotShow_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QList<QStringList>>("expected"); // 编号, 类型, 难度, 题目, 限时, 出处
    // Row 1 gets 限时 45, the row with 编号 3 is emptied and dropped, and a question typed into the
    // spare row gets 编号 6, 难度 from its default 3 and an empty 出处.
    QTest::newRow("edits, a row dropped, a row added")
        << u"edit"_s
        << QList<QStringList> { { u"1"_s, u"必答题"_s, u"1"_s, u"题1"_s, u"30"_s, u"书1"_s },
               { u"2"_s, u"必答题"_s, u"2"_s, u"题2"_s, u"45"_s, u"书2"_s },
               { u"4"_s, u"必答题"_s, u"4"_s, u"题4"_s, u"30"_s, u"书4"_s },
               { u"5"_s, u"必答题"_s, u"5"_s, u"题5"_s, u"30"_s, u"书5"_s },
               { u"6"_s, u"抢答题"_s, u"3"_s, u"新题"_s, u""_s, u""_s } };
    // Imported rows are new questions: the old rows go, the columns stay.
    QTest::newRow("an import") << u"import"_s
                               << QList<QStringList> { { u"1"_s, u"风险题"_s, u"3"_s, u"导入的题"_s, u"60"_s, u""_s } };
}

void TestBankEditor::saveKeepsColumnsTheGridDoesNotShow()
{
    QFETCH(QString, edit);
    QFETCH(QList<QStringList>, expected);
    QVERIFY(m_contest->execute(u"drop table 题库"_s));
    // 难度 and 出处 are not grid columns; 难度 is NOT NULL with a default, so a new row can only be
    // inserted if the save leaves it out.
    QVERIFY(m_contest->execute(u"create table 题库 (编号 INTEGER PRIMARY KEY AUTOINCREMENT, 类型 TEXT, "
                               u"难度 INTEGER NOT NULL DEFAULT 3, 题目 TEXT, 答案 TEXT, 限时 TEXT, 分值 TEXT, "
                               u"是否抽过 TEXT, 出处 TEXT)"_s));
    QVERIFY(m_contest->execute(u"create index 题库_难度 on 题库 (难度, 类型)"_s));
    for (int n = 1; n <= 5; ++n) {
        QVERIFY(m_contest->execute(u"insert into 题库 (类型,难度,题目,答案,限时,分值,是否抽过,出处) "
                                   u"values ('必答题', ?, ?, '答', '30', '10', '0', ?)"_s,
            { n, u"题%1"_s.arg(n), u"书%1"_s.arg(n) }));
    }
    // Reads the CREATE statements of the table and its index. Comparing them before and after
    // shows that the save never rebuilt or altered the table.
    const auto schema = [this] {
        DbConnection connection;
        connection.open(m_contest->databasePath());
        Recordset recordset;
        recordset.setConnection(&connection);
        recordset.open(u"select sql from sqlite_master where tbl_name = '题库' order by name"_s);
        QStringList statements;
        for (recordset.moveFirst(); !recordset.atEnd(); recordset.moveNext())
            statements << recordset.readText(0);
        return statements;
    };
    const QStringList schemaBefore = schema();

    BankEditor editor;
    QVERIFY(editor.open(m_contest->folder()));
    if (edit == u"edit") {
        editor.setCell(1, BankColumns::TimeLimit, u"45"_s);
        editor.clearCells({ { 2, 1 }, { 2, 2 }, { 2, 3 }, { 2, 4 }, { 2, 5 }, { 2, 6 } });
        // Row 4 is the last of five rows, so a spare row 5 is added for the new question.
        editor.currentRowChanged(4);
        editor.setCell(5, BankColumns::Type, u"抢答题"_s);
        editor.setCell(5, BankColumns::Text, u"新题"_s);
    } else {
        editor.importGrid(BankColumns::titles(),
            { { u"1"_s, u"风险题"_s, u"导入的题"_s, u"答"_s, u"60"_s, u"20"_s, u"0"_s, u"难度 9，不保存"_s } });
    }
    QVERIFY(editor.saveBank());

    DbConnection connection;
    QVERIFY(connection.open(m_contest->databasePath()));
    Recordset recordset;
    recordset.setConnection(&connection);
    // rowid order is the order in which rows are stored.
    QVERIFY(recordset.open(u"select 编号, 类型, 难度, 题目, 限时, 出处 from 题库 order by rowid"_s));
    QList<QStringList> rows;
    for (recordset.moveFirst(); !recordset.atEnd(); recordset.moveNext()) {
        QStringList row;
        for (int c = 0; c < 6; ++c)
            row << recordset.readText(c);
        rows << row;
    }
    QCOMPARE(rows, expected);
    QCOMPARE(schema(), schemaBefore);
}

// One set of worksheet rows through the import, its summary and the save:
// what the summary counts is what the table holds.
void TestBankEditor::importSummaryCountsWhatTheSaveStores()
{
    // The first worksheet row holds the titles.
    const QList<QStringList> worksheet {
        BankColumns::titles(), { u""_s, u"必答题"_s, u"题一"_s, u"答一"_s, u"30"_s, u"10"_s, u""_s },
        { u""_s, u"抢答题"_s, u"题二"_s, u"答二"_s, u"20"_s, u"10"_s, u"0"_s },
        { u""_s, u"风险题"_s, u"题三"_s, u"答三"_s, u"60"_s, u"30"_s, u"1"_s },
        { u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"0"_s }, // only a flag: no question
        { u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"0"_s }, { u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"1"_s },
        { u"9"_s }, // only a number
        { u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"past G only"_s }, {},
        { u""_s, u""_s, u"只有题目"_s }, // a question that can never be drawn, stored all the same
        { u""_s, u""_s, u""_s, u""_s, u""_s, u"20"_s }, // only a value
    };
    SheetCells sheet;
    // Rows are copied cell by cell, so the empty {} row leaves a gap row in the sheet.
    for (int r = 0; r < worksheet.size(); ++r) {
        for (int c = 0; c < worksheet.at(r).size(); ++c)
            sheet.setCell(r, c, worksheet.at(r).at(c));
    }
    const ImportedGrid imported = SheetImport::gridFromSheet(sheet);
    const ImportSummary summary = ImportSummary::of(imported);
    QCOMPARE(summary.questionCount, 5);

    BankEditor editor;
    QVERIFY(editor.open(m_contest->folder()));
    editor.importGrid(imported.titles, imported.rows);
    QVERIFY(editor.saveBank());
    // The import summary and the save agree, so the count shown before importing is the number of
    // rows stored.
    QCOMPARE(m_contest->questions().size(), summary.questionCount);
}

void TestBankEditor::rowClearedOfItsQuestionIsNotStored()
{
    add(*m_contest, withFlag(compulsory1, u"1"_s));
    add(*m_contest, compulsory2);
    BankEditor editor;
    QVERIFY(editor.open(m_contest->folder()));
    // Columns 1 to 5 are cleared and column 6, the flag, is left as it was.
    editor.clearCells({ { 0, 1 }, { 0, 2 }, { 0, 3 }, { 0, 4 }, { 0, 5 } }); // the flag "1" stays
    QCOMPARE(editor.cell(0, BankColumns::DrawnFlag), u"1"_s);
    // A drawn flag alone does not make a question, so the row counts as blank and the save drops
    // it.
    QVERIFY(editor.isBlankRow(0));
    QVERIFY(editor.saveBank());
    QCOMPARE(stored(*m_contest), Rows { compulsory2 });
}

QTEST_GUILESS_MAIN(TestBankEditor)
#include "tst_bankeditor.moc"
