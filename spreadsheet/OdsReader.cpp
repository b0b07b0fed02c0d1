/*
 * Reads the first table of an OpenDocument spreadsheet's content.xml with a streaming XML scanner
 * and stores each cell's shown text in SheetCells, counting what it keeps against a ReadBudget.
 * readBytes checks the size, opens the zip package and hands it to ContentReader. ContentReader's
 * read finds the first table element, and readTable walks its rows. readRow reads a row's cells
 * and their column repeats once, then stores them for every row the row repeats over. cellText
 * takes the text from the value-type attributes, or falls back to the cell's paragraphs; one
 * std::string buffer is reused for every cell's paragraphs.
 */
#include "OdsReader.h"

#include "CellText.h"
#include "NumberFormat.h"
#include "ReadBudget.h"
#include "ReadLimits.h"
#include "XmlPart.h"
#include "ZipPackage.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// value-type and the typed value attributes are read only in this namespace; the error check in
// cellValue looks in any namespace.
constexpr std::string_view officeNamespace = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";

// text:s asks for this many blanks at most; more is a crafted file.
constexpr int maxBlanks = 1000;

// One cell of a row as read, with the number of columns it covers after clipping at
// ReadLimits::maxColumns.
struct RepeatedCell
{
    QString text;
    int columns;
};

// A repeat below 1 counts as 1 and one above 1 << 24 (16,777,216) as that, so "50000000" repeats
// 16,777,216 times.
int repeatCount(const XmlScanner &xml, std::string_view name)
{
    const qint64 count = toInteger(xml.attribute(name));
    return static_cast<int>(std::clamp<qint64>(count, 1, 1 << 24));
}

// Matches by substring, so any namespace whose URI contains "drawing" counts, whatever its prefix.
bool isDrawing(const XmlScanner &xml)
{
    return xml.namespaceUri().find("drawing") != std::string_view::npos;
}

// What the cell's attributes say, taken before its content is read.
struct CellValue
{
    std::string type; // office:value-type
    bool errorResult = false;
    std::optional<QString> stringValue;
    std::string value; // of the type's own attribute
};

// "1949-10-01" or "2024-03-01T08:30:00.5" as the import writes dates.
QString dateText(QStringView value)
{
    // Only the first ten characters are the date: "2024-03-01T08:30:00.5" gives "2024-03-01", and
    // a shorter value is tried whole.
    const QDate date = QDate::fromString(value.first(std::min<qsizetype>(10, value.size())), Qt::ISODate);
    if (!date.isValid())
        return {};
    // A value of 19 characters or more has its time at characters 11 to 18 ("08:30:00"), so a
    // fraction after the seconds is ignored; "1949-10-01" gets midnight.
    const QTime time = value.size() >= 19 ? QTime::fromString(value.sliced(11, 8), Qt::ISODate) : QTime(0, 0);
    if (!time.isValid())
        return {};
    return CellText::dateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

// "PT08H30M05S" as "08:30:05"; hours past a day stay hours, as a duration shows.
QString timeText(QStringView value)
{
    // Only a duration starting with "PT" is read; anything else gives the empty text, and cellText
    // then shows the paragraphs.
    if (!value.startsWith(u"PT"))
        return {};
    qint64 parts[3] = { 0, 0, 0 };
    qint64 number = 0;
    for (const QChar c : value.sliced(2)) {
        if (c.isDigit()) {
            // Digits build the number before each unit letter, capped at a billion so a long run
            // of digits cannot overflow.
            number = std::min<qint64>(number * 10 + c.digitValue(), 1'000'000'000);
        } else if (c == u'H' || c == u'M' || c == u'S') {
            // The letter files the number under hours, minutes or seconds: "PT36H00M00S" gives 36,
            // 0, 0 and then "36:00:00".
            parts[c == u'H' ? 0 : c == u'M' ? 1 : 2] = number;
            number = 0;
        } else if (c == u'.') {
            parts[2] = number; // fractions of a second are not shown
            number = 0;
        }
    }
    // Pads to at least two digits; a larger value keeps all its digits, so 125 hours reads "125".
    const auto two = [](qint64 n) { return QString::number(n).rightJustified(2, u'0'); };
    return two(parts[0]) + u':' + two(parts[1]) + u':' + two(parts[2]);
}

// Counts the digits right after the first '.' of the shown text: "12.50%" gives 2, and "50%" or
// text without a '.' gives 0.
int shownDecimals(const QString &shown)
{
    const qsizetype point = shown.indexOf(u'.');
    if (point < 0)
        return 0;
    int decimals = 0;
    for (qsizetype i = point + 1; i < shown.size() && shown.at(i).isDigit(); ++i)
        ++decimals;
    return decimals;
}

// Reads one content.xml once: read fills m_result and moves it out. m_xml refers to the scanner
// inside m_part, so m_part must stay declared before it.
class ContentReader final
{
public:
    ContentReader(ZipPackage &package, ReadBudget &budget)
        : m_part(package, u"content.xml"_s)
        , m_xml(m_part.xml())
        , m_budget(budget)
    {
    }

    SheetRead read()
    {
        if (!m_part.exists())
            return SheetRead::failure(u"不是有效的 .ods 工作簿（找不到 content.xml）"_s);
        // The first element named table, at any depth, is the sheet; everything before it is
        // passed over.
        while (!m_xml.atEnd()) {
            if (m_xml.readNext() == XmlScanner::Token::StartElement && m_xml.name() == "table")
                return readTable();
        }
        // A failure of the part itself takes precedence over the no-sheet reason.
        if (const QString failure = m_part.failure(); !failure.isEmpty())
            return SheetRead::failure(failure);
        return SheetRead::failure(u"工作簿中没有工作表"_s);
    }

private:
    SheetRead readTable()
    {
        while (!m_xml.atEnd()) {
            const XmlScanner::Token token = m_xml.readNext();
            // The first table's end ends the read; any later tables are never looked at.
            if (token == XmlScanner::Token::EndElement && m_xml.name() == "table")
                return std::move(m_result);
            if (token != XmlScanner::Token::StartElement)
                continue;
            if (m_xml.name() == "table-row") {
                const auto stored = readRow(repeatCount(m_xml, "number-rows-repeated"));
                if (stored != SheetCells::Store::Stored)
                    return SheetRead::failure(SheetCells::reason(stored, m_budget));
            } else if (m_xml.name() == "table" || m_xml.name() == "shapes" || isDrawing(m_xml)
                || m_xml.name() == "named-expressions") {
                // Skipped whole, so rows of a nested table are never taken as this table's rows.
                m_xml.skipCurrentElement(); // a table inside a cell, pictures, names
            }
        }
        // The input ended inside the table: the part's own failure if it has one, otherwise the
        // corrupt-file reason.
        if (const QString failure = m_part.failure(); !failure.isEmpty())
            return SheetRead::failure(failure);
        return SheetRead::failure(ZipPackage::corruptReason());
    }

    // One <table:table-row>, stored as many times as it repeats: a row
    // without text is only counted, however often it repeats. Each text is
    // counted once as it is read; the cells it repeats over share it.
    SheetCells::Store readRow(int repeat)
    {
        QList<RepeatedCell> cells;
        int columns = 0;
        bool hasText = false;
        while (!m_xml.atEnd()) {
            const XmlScanner::Token token = m_xml.readNext();
            // The first end tag seen is the row's own, because cellText stops on its cell's end
            // and every other child is skipped to its end.
            if (token == XmlScanner::Token::EndElement)
                break; // of the row: each child is read to its end
            if (token != XmlScanner::Token::StartElement)
                continue;
            if (m_xml.name() != "table-cell" && m_xml.name() != "covered-table-cell") {
                m_xml.skipCurrentElement();
                continue;
            }
            const int count = repeatCount(m_xml, "number-columns-repeated");
            QString text = cellText();
            // cellText's buffer may have passed the budget, or the read was cancelled.
            if (m_budget.spent())
                return SheetCells::Store::OverBudget;
            // Columns past the read width are never stored: no need to count them out.
            if (columns < ReadLimits::maxColumns) {
                // Columns left before the width limit: at 250 columns, a cell repeated 10 times
                // keeps 6.
                const int kept = std::min(count, ReadLimits::maxColumns - columns);
                // The text is paid for once here; each cell it fills is stored as Shared below.
                if (!m_budget.take(ReadBudget::stringCost(text.size()) + qint64(sizeof(RepeatedCell))))
                    return SheetCells::Store::OverBudget;
                hasText = hasText || !text.isEmpty();
                cells.append({ std::move(text), kept });
                columns += kept;
            }
        }
        // m_row advances even for a row without text, so the rows after it keep their positions.
        const qint64 firstRow = m_row;
        m_row += repeat;
        if (!hasText)
            return SheetCells::Store::Stored;
        for (qint64 row = firstRow; row < m_row; ++row) {
            // Past int's range the cell limit has long refused the range.
            const int at = static_cast<int>(std::min<qint64>(row, ReadLimits::maxCells + 1));
            int column = 0;
            for (const RepeatedCell &cell : std::as_const(cells)) {
                for (int i = 0; i < cell.columns; ++i, ++column) {
                    // Empty texts pass through as Stored without widening the range.
                    const auto stored
                        = m_result.cells.setCell(at, column, cell.text, m_budget, SheetCells::Text::Shared);
                    if (stored != SheetCells::Store::Stored)
                        return stored;
                }
            }
        }
        return SheetCells::Store::Stored;
    }

    // The shown text of the cell the reader stands on; leaves it on the cell's end.
    QString cellText()
    {
        // The attributes must be read before paragraphsText moves the scanner past the cell's
        // start.
        const CellValue cell = cellValue();
        const QString paragraphs = paragraphsText();
        if (cell.errorResult)
            return paragraphs;
        const std::string_view type = cell.type;
        // An explicit string-value takes precedence over the paragraphs.
        if (type.empty() || type == "string")
            return cell.stringValue.value_or(paragraphs);
        QString text;
        if (type == "float" || type == "currency" || type == "percentage") {
            bool ok = false;
            const double number = toDouble(cell.value, &ok);
            // The decimals of the shown text keep the percentage as the file showed it: a shown
            // "12.50%" gives 2 decimals.
            if (ok && type == "percentage")
                text = NumberFormat { NumberFormat::Kind::Percent, shownDecimals(paragraphs) }.text(number);
            else if (ok)
                text = CellText::number(number);
        } else if (type == "date") {
            text = dateText(utf8Text(cell.value));
        } else if (type == "time") {
            text = timeText(utf8Text(cell.value));
        } else if (type == "boolean") {
            text = CellText::boolean(cell.value == "true");
        }
        // A typed value that did not parse, or an unknown type, leaves the text empty and shows
        // the paragraphs instead.
        return text.isEmpty() ? paragraphs : text;
    }

    CellValue cellValue() const
    {
        CellValue cell;
        cell.type = m_xml.attribute(officeNamespace, "value-type");
        // A formula's error result carries a value in the office attributes
        // and "error" in the suite's own: the sheet shows the error's text.
        cell.errorResult = m_xml.anyAttributeIs("value-type", "error");
        if (m_xml.hasAttribute(officeNamespace, "string-value"))
            cell.stringValue = utf8Text(m_xml.attribute(officeNamespace, "string-value"));
        const std::string_view type = cell.type;
        // Each type keeps its value in its own attribute; float, currency and percentage use
        // "value".
        const std::string_view valueName = type == "date" ? "date-value"
            : type == "time"                              ? "time-value"
            : type == "boolean"                           ? "boolean-value"
                                                          : "value";
        cell.value = m_xml.attribute(officeNamespace, valueName);
        return cell;
    }

    // The cell's paragraphs joined by line breaks; notes and pictures left out.
    QString paragraphsText()
    {
        // Clearing keeps the buffer's capacity, so later cells reuse its memory.
        std::string &text = m_text;
        text.clear();
        bool first = true;
        int depth = 0;
        while (!m_xml.atEnd()) {
            const XmlScanner::Token token = m_xml.readNext();
            if (token == XmlScanner::Token::EndElement) {
                // An end tag at depth 0 is the cell's own end, which leaves the reader there as
                // cellText promises.
                if (depth-- == 0)
                    break;
                continue;
            }
            if (token == XmlScanner::Token::Characters) {
                // Text directly in a top-level child counts only inside a p or h; text deeper down
                // counts whatever holds it.
                if (depth > 1 || (depth == 1 && m_inParagraph))
                    text += m_xml.text();
                if (!fitsBudget(text))
                    return {};
                continue;
            }
            if (token != XmlScanner::Token::StartElement)
                continue;
            const std::string_view name = m_xml.name();
            // skipCurrentElement consumes the element's end tag, so depth is not changed by it.
            if (name == "annotation" || name == "note" || isDrawing(m_xml) || name == "table") {
                m_xml.skipCurrentElement();
                continue;
            }
            ++depth;
            if (depth == 1) {
                // A newline goes between paragraphs, never before the first: <p>a</p><p>b</p>
                // gives "a\nb".
                m_inParagraph = name == "p" || name == "h";
                if (m_inParagraph && !first)
                    text += '\n';
                first = first && !m_inParagraph;
            } else if (name == "s") {
                // A count below 1 gives one blank, and one above maxBlanks gives maxBlanks.
                const qint64 blanks = toInteger(m_xml.attribute("c"));
                text.append(static_cast<size_t>(std::clamp<qint64>(blanks, 1, maxBlanks)), ' ');
            } else if (name == "tab") {
                text += '\t';
            } else if (name == "line-break") {
                text += '\n';
            }
            // Checked after each element as well, because one text:s can add up to a thousand
            // characters at once.
            if (!fitsBudget(text))
                return {};
        }
        return utf8Text(text);
    }

    // A cell's text as it grows (its blanks spelled out) counts too.
    bool fitsBudget(const std::string &text)
    {
        // Capacity is what the string has actually allocated; it is held to textRoom, a third of
        // the room, because the UTF-8 text later becomes a QString of twice as many bytes.
        if (qint64(text.capacity()) <= m_budget.textRoom())
            return true;
        // Marking the budget spent makes readRow's spent check return OverBudget.
        m_budget.overrun();
        return false;
    }

    XmlPart m_part;
    XmlScanner &m_xml;
    ReadBudget &m_budget;
    std::string m_text; // reused for every cell
    // Cells stored so far; moved out when the table ends.
    SheetRead m_result;
    // Index of the next row, counting repeated rows.
    qint64 m_row = 0;
    bool m_inParagraph = false;
};

} // namespace

SheetRead OdsReader::read(const QString &path, std::stop_token stop)
{
    // readFileWith reads at most one byte past the size limit, so readBytes can refuse the file.
    return readFileWith(path, std::move(stop), &readBytes);
}

SheetRead OdsReader::readBytes(const QByteArray &bytes, std::stop_token stop)
{
    if (bytes.size() > ReadLimits::maxFileBytes)
        return SheetRead::failure(ReadLimits::fileTooLarge());
    // The limit follows the file's size: a 1 MB file gets 16 MB, which is raised to the 64 MB
    // floor.
    ReadBudget budget(bytes.size(), std::move(stop));
    ZipPackage package(bytes, &budget);
    if (!package.isOpen())
        return SheetRead::failure(ZipPackage::corruptReason());
    return ContentReader(package, budget).read();
}
