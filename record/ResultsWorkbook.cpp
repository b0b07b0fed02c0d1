#include "ResultsWorkbook.h"

#include "ResultsData.h"
#include "SystemErrorText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include <xlsxwriter.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// What one cell holds: nothing, a number or a text.
using Cell = QVariant;
using Row = QList<Cell>;

constexpr int longestCellText = 32767; // a cell of a workbook holds no more
constexpr double widestColumn = 80;
constexpr uint8_t a4Paper = 9; // the workbook's paper code for A4
constexpr lxw_row_t standingsHeaderRow = 3; // under the title, the date and a blank row

// Column width in the workbook's units (about one Latin character): Chinese
// characters take two.
double displayWidth(const QString &text)
{
    double width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 ? 2.1 : 1.1;
    return width;
}

Cell optionalNumber(const std::optional<qint64> &value)
{
    return value ? Cell(*value) : Cell();
}

// 分值 is text in the bank; the plain whole numbers it normally holds go in as numbers.
Cell valueCell(const QString &value)
{
    bool isNumber = false;
    const qint64 number = value.toLongLong(&isNumber);
    return isNumber && QString::number(number) == value ? Cell(number) : Cell(value);
}

class Sheet
{
public:
    // The header goes in headerRow; the rows above it are the caller's.
    Sheet(lxw_workbook *book, const QString &name, const QStringList &header, lxw_format *bold, lxw_row_t headerRow = 0)
        : m_sheet(workbook_add_worksheet(book, name.toUtf8().constData()))
        , m_headerRow(headerRow)
        , m_row(headerRow)
        , m_widths(header.size(), 0)
    {
        if (!m_sheet)
            return;
        for (int c = 0; c < header.size(); ++c)
            write(headerRow, c, header.at(c), bold);
        worksheet_freeze_panes(m_sheet, headerRow + 1, 0);
    }

    lxw_worksheet *worksheet() const { return m_sheet; }

    void append(const Row &row)
    {
        if (!m_sheet)
            return;
        ++m_row;
        for (int c = 0; c < row.size(); ++c)
            write(m_row, c, row.at(c), nullptr);
    }

    void fitColumns()
    {
        if (!m_sheet)
            return;
        for (int c = 0; c < m_widths.size(); ++c)
            worksheet_set_column(
                m_sheet, lxw_col_t(c), lxw_col_t(c), std::min(m_widths.at(c) + 2, widestColumn), nullptr);
    }

    // Printed on A4 as wide as the page, the header on every page, nothing
    // beyond the table.
    void setUpPrinting()
    {
        if (!m_sheet)
            return;
        worksheet_set_paper(m_sheet, a4Paper);
        worksheet_fit_to_pages(m_sheet, 1, 0);
        worksheet_repeat_rows(m_sheet, m_headerRow, m_headerRow);
        worksheet_print_area(m_sheet, 0, 0, m_row, lxw_col_t(m_widths.size() - 1));
        worksheet_center_horizontally(m_sheet);
    }

    bool isValid() const { return m_sheet != nullptr; }

private:
    void write(lxw_row_t row, int column, const Cell &cell, lxw_format *format)
    {
        const auto col = lxw_col_t(column);
        QString shown;
        if (cell.typeId() == QMetaType::LongLong) {
            worksheet_write_number(m_sheet, row, col, double(cell.toLongLong()), format);
            shown = QString::number(cell.toLongLong());
        } else if (!cell.isNull()) {
            shown = cell.toString().left(longestCellText);
            if (!shown.isEmpty())
                worksheet_write_string(m_sheet, row, col, shown.toUtf8().constData(), format);
        }
        m_widths[column] = std::max(m_widths[column], displayWidth(shown));
    }

    lxw_worksheet *m_sheet;
    lxw_row_t m_headerRow;
    lxw_row_t m_row;
    QList<double> m_widths;
};

// A record's time to the second: the stored milliseconds only tell the steps apart.
QString toSecond(const QString &time)
{
    return time.left(QStringLiteral("yyyy-MM-dd hh:mm:ss").size());
}

// 名次: the title and the date over the standings, one printed page.
bool fillStandings(lxw_workbook *book, const ResultsData &data, lxw_format *bold)
{
    Sheet standings(book, u"名次"_s, Results::standingsHeader(), bold, standingsHeaderRow);
    for (const Standing &s : data.standings)
        standings.append({ Cell(qint64(s.place)), Cell(s.team), Cell(s.score) });
    standings.fitColumns();
    standings.setUpPrinting();
    if (!standings.isValid())
        return false;
    lxw_format *title = workbook_add_format(book);
    format_set_bold(title);
    format_set_font_size(title, 18);
    format_set_align(title, LXW_ALIGN_CENTER);
    format_set_align(title, LXW_ALIGN_VERTICAL_CENTER);
    lxw_format *date = workbook_add_format(book);
    format_set_align(date, LXW_ALIGN_CENTER);
    const lxw_col_t last = lxw_col_t(Results::standingsHeader().size() - 1);
    lxw_worksheet *sheet = standings.worksheet();
    worksheet_set_row(sheet, 0, 30, nullptr);
    worksheet_merge_range(sheet, 0, 0, 0, last, "比赛成绩", title);
    const QByteArray madeAt = data.madeAt.toString(u"yyyy年M月d日 HH:mm"_s).toUtf8();
    worksheet_merge_range(sheet, 1, 0, 1, last, madeAt.constData(), date);
    return true;
}

void fillSheets(lxw_workbook *book, const ResultsData &data, bool &ok)
{
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);

    const bool standingsMade = fillStandings(book, data, bold);

    // The row numbers tie a line to the database; people read the rest first.
    Sheet scores(book, u"记分记录"_s, Results::scoreStepsHeader(), bold);
    for (const ScoreStep &s : data.scoreSteps) {
        scores.append({ Cell(s.serial), Cell(toSecond(s.time)), Cell(s.team), optionalNumber(s.change),
            optionalNumber(s.before), optionalNumber(s.after), Cell(s.operation), Cell(s.rowId) });
    }
    scores.fitColumns();
    scores.setUpPrinting();

    Sheet draws(book, u"抽题记录"_s, Results::drawStepsHeader(), bold);
    for (const DrawStep &d : data.drawSteps) {
        const DrawnQuestionRow &q = d.question;
        draws.append({ Cell(d.serial), Cell(toSecond(d.time)), Cell(q.number), Cell(q.type), valueCell(q.value),
            Cell(q.text), Cell(q.answer), Cell(q.rowId) });
    }
    draws.fitColumns();
    draws.setUpPrinting();
    ok = standingsMade && scores.isValid() && draws.isValid();
}

} // namespace

Outcome ResultsWorkbook::build(const ResultsData &data, QByteArray &bytes)
{
    // The writer wants a file name; the bytes are then saved where asked in one piece.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return Outcome::failure(u"无法建立临时文件夹：%1"_s.arg(SystemErrorText::fromText(scratch.errorString())));
    const QString path = scratch.filePath(u"results.xlsx"_s);
    const QByteArray tmpdir = scratch.path().toUtf8();
    lxw_workbook_options options {};
    options.tmpdir = const_cast<char *>(tmpdir.constData());
    lxw_workbook *book = workbook_new_opt(path.toUtf8().constData(), &options);
    if (!book)
        return Outcome::failure(u"无法建立工作簿"_s);
    bool sheetsMade = false;
    fillSheets(book, data, sheetsMade);
    const lxw_error closed = workbook_close(book);
    if (!sheetsMade || closed != LXW_NO_ERROR)
        return Outcome::failure(
            u"无法生成工作簿：%1"_s.arg(SystemErrorText::fromText(QString::fromUtf8(lxw_strerror(closed)))));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::failure(u"无法读取生成的工作簿：%1"_s.arg(SystemErrorText::fromFile(file)));
    bytes = file.readAll();
    return Outcome::success();
}
