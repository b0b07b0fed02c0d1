/*
 * Reads the first worksheet of an .xlsx ZIP package and turns each cell into its shown text.
 * Workbook::read follows the package's root relationships to the workbook part. It then reads that
 * part's relationships, the workbook part for the date system and the first sheet's relationship
 * id, and the shared strings and styles parts. Finally it reads the sheet part. Each step returns
 * a reason, empty on success, and the first nonempty one ends the read. Shared strings and cell
 * formats are kept in lists that cells index into, and every list, string and hash entry is
 * charged to one ReadBudget.
 */
#include "XlsxReader.h"

#include "CellText.h"
#include "ColumnLetters.h"
#include "NumberFormat.h"
#include "ReadBudget.h"
#include "ReadLimits.h"
#include "XmlPart.h"
#include "ZipPackage.h"

#include <QDateTime>
#include <QHash>

#include <cctype>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Used when the first sheet's relationship gives no target, or a target that the package does not
// contain.
const QString noSheet = u"找不到第一个工作表的内容，文件可能已损坏或不完整"_s;

struct Relationship
{
    QString type;
    QString target; // the part's name inside the package
};

// A relationship's target, written from the package root ("/xl/sheet1.xml")
// or relative to the folder of the part that names it.
QString resolvePart(const QString &sourcePart, QStringView target)
{
    // A relative target starts from the source part's folder; an absolute one starts from the
    // root. ".." drops a folder (never above the root), "." and empty pieces are ignored, and the
    // result has no leading slash. Example: "worksheets/sheet1.xml" from "xl/workbook.xml" gives
    // "xl/worksheets/sheet1.xml", and "/xl/styles.xml" gives "xl/styles.xml".
    QStringList parts;
    if (!target.startsWith(u'/')) {
        parts = sourcePart.split(u'/');
        parts.removeLast();
    }
    for (const QStringView piece : target.split(u'/', Qt::SkipEmptyParts)) {
        if (piece == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (piece != u".") {
            parts.append(piece.toString());
        }
    }
    return parts.join(u'/');
}

// The relationships of a part, by id; from "dir/_rels/name.rels".
QHash<QString, Relationship> relationshipsOf(
    ZipPackage &package, ReadBudget &budget, const QString &part, QString &failure)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty part name (slash at -1)
    // gives the package's "_rels/.rels".
    const QString relsName = part.left(slash + 1) + u"_rels/"_s + part.sliced(slash + 1) + u".rels"_s;
    QHash<QString, Relationship> relationships;
    XmlPart rels(package, relsName);
    // A part with no relationships part has no relationships, and that is not a failure.
    if (!rels.exists())
        return relationships;
    XmlScanner &xml = rels.xml();
    while (!xml.atEnd()) {
        if (xml.readNext() == XmlScanner::Token::StartElement && xml.name() == "Relationship") {
            if (xml.attribute("TargetMode") == "External")
                continue;
            const Relationship relationship { utf8Text(xml.attribute("Type")),
                resolvePart(part, utf8Text(xml.attribute("Target"))) };
            const QString id = utf8Text(xml.attribute("Id"));
            // Each entry is charged an estimated node size plus its three strings. A refusal ends
            // the scan with the entries read so far; a later duplicate id replaces the earlier
            // entry.
            constexpr qint64 hashNode = 64;
            if (!budget.take(hashNode + ReadBudget::stringCost(id.size())
                    + ReadBudget::stringCost(relationship.type.size())
                    + ReadBudget::stringCost(relationship.target.size())))
                break;
            relationships.insert(id, relationship);
        }
    }
    // The failure reported is the relationships part's own failure.
    failure = rels.failure();
    return relationships;
}

int formatId(std::string_view id)
{
    // Ids outside 0..INT_MAX become 0.
    const qint64 number = toInteger(id);
    return number >= 0 && number <= std::numeric_limits<int>::max() ? static_cast<int>(number) : 0;
}

QString partOfType(const QHash<QString, Relationship> &relationships, QStringView typeEnd)
{
    // Matches the end of the type URI. If several relationships match, which one wins depends on
    // hash order.
    for (const Relationship &relationship : relationships) {
        if (relationship.type.endsWith(typeEnd))
            return relationship.target;
    }
    return {};
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// "_x0041_" at that place: its character, or -1.
int escapeAt(const QString &text, qsizetype at)
{
    // Needs all 7 characters "_xHHHH_" with 4 hex digits; for example, "_x000D_" gives 13.
    if (at + 7 > text.size() || text.at(at) != u'_' || text.at(at + 1) != u'x' || text.at(at + 6) != u'_')
        return -1;
    int code = 0;
    for (qsizetype i = at + 2; i < at + 6; ++i) {
        const int digit = hexDigit(text.at(i));
        if (digit < 0)
            return -1;
        code = code * 16 + digit;
    }
    return code;
}

// Excel writes control characters in strings as "_x000D_"; "_x005F_" escapes
// an underscore that would otherwise read as such an escape. One pass, each
// character copied once: a string of escapes costs no more than its length.
QString unescapeControls(const QString &text)
{
    // Escapes are read only from the input, never from the output. So "a_x005F_x000D_" becomes
    // "a_x000D_": the underscore produced is not combined with what follows.
    QString out;
    out.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const int code = escapeAt(text, at);
        if (code >= 0) {
            out += QChar(static_cast<char16_t>(code));
            at += 7;
        } else {
            out += text.at(at);
            ++at;
        }
    }
    return out;
}

// The text of a string item (<si>, <is>): its <t> directly or in rich-text
// runs; phonetic guides (<rPh>) are not part of the text. A text that
// outgrows the budget's room overruns the budget.
QString stringItemText(XmlScanner &xml, std::string &text, ReadBudget &budget)
{
    // text is the caller's scratch buffer. depth starts at 1 for the item itself; unknown children
    // raise it so that their end tags balance, while <t> and <rPh> are read to their end. Each <t>
    // may hold only the budget's remaining text room.
    text.clear();
    for (int depth = 1; depth > 0 && !xml.atEnd();) {
        const XmlScanner::Token token = xml.readNext();
        if (token == XmlScanner::Token::EndElement) {
            --depth;
        } else if (token == XmlScanner::Token::StartElement) {
            if (xml.name() == "t") {
                if (!xml.appendElementText(text, size_t(budget.textRoom()))) {
                    budget.overrun();
                    return {};
                }
            } else if (xml.name() == "rPh")
                xml.skipCurrentElement();
            else
                ++depth;
        }
    }
    // The unescaping pass runs only when "_x" occurs.
    return text.find("_x") != std::string::npos ? unescapeControls(utf8Text(text)) : utf8Text(text);
}

enum class CellType { Number, Shared, Inline, Boolean, Text, Date };

CellType cellType(std::string_view type)
{
    // A missing or unknown t attribute means a number; "e" (error) cells show their value as text.
    if (type == "s")
        return CellType::Shared;
    if (type == "inlineStr")
        return CellType::Inline;
    if (type == "b")
        return CellType::Boolean;
    if (type == "str" || type == "e")
        return CellType::Text;
    if (type == "d")
        return CellType::Date;
    return CellType::Number;
}

// Everything the worksheet's cells refer to, and the limits it counts.
class Workbook final
{
public:
    Workbook(const QByteArray &bytes, std::stop_token stop)
        : m_budget(bytes.size(), std::move(stop))
        , m_package(bytes, &m_budget)
    {
    }

    SheetRead read()
    {
        if (!m_package.isOpen())
            return SheetRead::failure(ZipPackage::corruptReason());
        QString failure;
        // The empty part name selects the package-level relationships.
        const QString workbookPart = partOfType(relationshipsOf(m_package, m_budget, {}, failure), u"/officeDocument");
        if (!failure.isEmpty())
            return SheetRead::failure(failure);
        if (workbookPart.isEmpty() || !m_package.contains(workbookPart))
            return SheetRead::failure(u"不是有效的 .xlsx 工作簿（找不到工作簿的内容）"_s);
        // The same failure string carries through, so a failed step skips the steps after it.
        const auto relationships = relationshipsOf(m_package, m_budget, workbookPart, failure);
        std::optional<QString> sheetId;
        if (failure.isEmpty())
            failure = readWorkbookPart(workbookPart, sheetId);
        if (failure.isEmpty())
            failure = readSharedStrings(partOfType(relationships, u"/sharedStrings"));
        if (failure.isEmpty())
            failure = readStyles(partOfType(relationships, u"/styles"));
        if (!failure.isEmpty())
            return SheetRead::failure(failure);
        if (!sheetId)
            return SheetRead::failure(u"工作簿中没有工作表"_s);
        // An id that is not among the workbook's relationships gives an empty target and so the
        // noSheet reason.
        const QString sheetPart = relationships.value(*sheetId).target;
        if (sheetPart.isEmpty() || !m_package.contains(sheetPart))
            return SheetRead::failure(noSheet);
        return readSheet(sheetPart);
    }

private:
    QString readWorkbookPart(const QString &part, std::optional<QString> &firstSheetId)
    {
        XmlPart workbook(m_package, part);
        XmlScanner &xml = workbook.xml();
        while (!xml.atEnd()) {
            if (xml.readNext() != XmlScanner::Token::StartElement)
                continue;
            if (xml.name() == "workbookPr") {
                const std::string_view date1904 = xml.attribute("date1904");
                // Only "1" and "true" select the 1904 date system; any other value, or none,
                // selects 1900.
                m_dates1904 = date1904 == "1" || date1904 == "true";
            } else if (xml.name() == "sheet" && !firstSheetId) {
                // The first <sheet> in document order is the first sheet in workbook order.
                firstSheetId = utf8Text(xml.attribute("id"));
            }
        }
        return workbook.failure();
    }

    QString readSharedStrings(const QString &part)
    {
        // A workbook without a shared strings part simply has no shared strings.
        if (part.isEmpty())
            return {};
        XmlPart strings(m_package, part);
        XmlScanner &xml = strings.xml();
        qint64 chars = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() == XmlScanner::Token::StartElement && xml.name() == "si") {
                QString text = stringItemText(xml, m_text, m_budget);
                chars += text.size();
                // chars counts every string so far, so the limit applies to the whole table.
                if (chars > ReadLimits::maxTextChars)
                    return ReadLimits::tooMuchText();
                const qint64 cost = ReadBudget::stringCost(text.size());
                // A budget refusal ends the scan, keeping the strings read so far.
                if (!keep(m_strings, std::move(text), cost))
                    break;
            }
        }
        return strings.failure();
    }

    // Without its styles part a workbook still reads, its numbers in the
    // general format.
    QString readStyles(const QString &part)
    {
        if (part.isEmpty() || !m_package.contains(part))
            return {};
        XmlPart styles(m_package, part);
        XmlScanner &xml = styles.xml();
        QHash<int, NumberFormat> custom;
        bool inCellFormats = false;
        while (!xml.atEnd()) {
            const XmlScanner::Token token = xml.readNext();
            // Custom <numFmt> codes must come before <cellXfs> to be used by its <xf> entries.
            if (token == XmlScanner::Token::EndElement && xml.name() == "cellXfs")
                break; // the cell formats are all the import needs
            if (token != XmlScanner::Token::StartElement)
                continue;
            if (xml.name() == "numFmt") {
                constexpr qint64 hashNode = 32;
                if (!m_budget.take(hashNode))
                    break;
                custom.insert(
                    formatId(xml.attribute("numFmtId")), NumberFormat::fromCode(utf8Text(xml.attribute("formatCode"))));
            } else if (xml.name() == "cellXfs") {
                // The flag keeps <xf> entries outside <cellXfs>, such as cell style formats, out
                // of the list. A cell's s attribute is its position in this list.
                inCellFormats = true;
            } else if (inCellFormats && xml.name() == "xf") {
                const int id = formatId(xml.attribute("numFmtId"));
                if (!keep(m_cellFormats, custom.contains(id) ? custom.value(id) : NumberFormat::builtIn(id)))
                    break;
            }
        }
        return styles.failure();
    }

    SheetRead readSheet(const QString &part)
    {
        XmlPart sheet(m_package, part);
        XmlScanner &xml = sheet.xml();
        SheetRead result;
        // Row starts at -1, so a first <row> without a usable r becomes row 0.
        int row = -1;
        int column = -1;
        while (!xml.atEnd()) {
            const XmlScanner::Token token = xml.readNext();
            if (token == XmlScanner::Token::EndElement && xml.name() == "sheetData")
                return result; // the rest is layout
            if (token != XmlScanner::Token::StartElement)
                continue;
            if (xml.name() == "row") {
                const qint64 number = toInteger(xml.attribute("r"));
                // r is 1-based: r="5" gives row 4. A missing or out-of-range r gives the row after
                // the previous one.
                row = number > 0 && number <= std::numeric_limits<int>::max() ? int(number - 1) : row + 1;
                column = -1;
            } else if (xml.name() == "c") {
                column = cellColumn(xml.attribute("r"), column);
                const CellType type = cellType(xml.attribute("t"));
                const qint64 style = toInteger(xml.attribute("s"));
                const QString text = cellText(xml, type, style);
                if (m_budget.spent())
                    return SheetRead::failure(m_budget.reason());
                const auto kept = type == CellType::Shared ? SheetCells::Text::Shared : SheetCells::Text::Own;
                // A <c> before any <row> goes to row 0.
                const auto stored = result.cells.setCell(std::max(row, 0), column, text, m_budget, kept);
                if (stored != SheetCells::Store::Stored)
                    return SheetRead::failure(SheetCells::reason(stored, m_budget));
            }
        }
        if (const QString failure = sheet.failure(); !failure.isEmpty())
            return SheetRead::failure(failure);
        return result;
    }

    // The 0-based column of a reference such as "AB12"; the next column
    // when the cell has no reference of its own.
    static int cellColumn(std::string_view reference, int previous)
    {
        // Only the leading letters are used; the row digits are ignored. A positive column number
        // n gives column n - 1.
        size_t letters = 0;
        while (letters < reference.size() && std::isalpha(static_cast<unsigned char>(reference[letters])))
            ++letters;
        const int number = columnNumber(reference.substr(0, letters));
        return number > 0 ? number - 1 : previous + 1;
    }

    // The shown text of the <c> element the reader stands on; leaves the
    // reader on its end.
    QString cellText(XmlScanner &xml, CellType type, qint64 style)
    {
        std::string &value = m_value;
        // m_value is reused across cells. Each <v> clears it first, so the last <v> wins.
        value.clear();
        QString inlineText;
        while (!xml.atEnd()) {
            const XmlScanner::Token token = xml.readNext();
            // Every child is read through its end tag, so the first end tag seen here is the </c>.
            if (token == XmlScanner::Token::EndElement)
                break; // of the <c>: each child is read to its end
            if (token != XmlScanner::Token::StartElement)
                continue;
            if (xml.name() == "v") {
                value.clear();
                if (!xml.appendElementText(value, size_t(m_budget.textRoom()))) {
                    m_budget.overrun();
                    return {};
                }
            } else if (xml.name() == "is") {
                inlineText = stringItemText(xml, m_text, m_budget);
            } else {
                xml.skipCurrentElement(); // the formula itself
            }
        }
        switch (type) {
        case CellType::Inline:
            return inlineText;
        case CellType::Shared: {
            bool ok = false;
            const qint64 index = toInteger(value, &ok);
            // An index that is not a number or lies outside the table gives empty text.
            return ok && index >= 0 && index < m_strings.size() ? m_strings.at(index) : QString();
        }
        case CellType::Boolean: {
            const QString flag = utf8Text(value).trimmed();
            // "1" or "true" after trimming is true; anything else is false.
            return CellText::boolean(flag == u"1" || flag == u"true");
        }
        case CellType::Text:
            return value.find("_x") != std::string::npos ? unescapeControls(utf8Text(value)) : utf8Text(value);
        case CellType::Date:
            return isoDateText(utf8Text(value));
        case CellType::Number:
            break;
        }
        return numberText(value, style);
    }

    QString numberText(std::string_view value, qint64 style) const
    {
        bool ok = false;
        const double number = toDouble(value, &ok);
        // A value that does not parse as a number is shown as written.
        if (!ok)
            return utf8Text(value);
        const NumberFormat format
            = style >= 0 && style < m_cellFormats.size() ? m_cellFormats.at(style) : NumberFormat();
        return format.text(number, m_dates1904);
    }

    // A date cell written as text ("2024-03-01T08:30:00"), as some writers do.
    static QString isoDateText(const QString &value)
    {
        // Only the first 19 characters, up to the seconds, are parsed, dropping any fraction or
        // zone; text that does not parse is shown as written.
        const QDateTime when = QDateTime::fromString(value.left(19), Qt::ISODate);
        if (!when.isValid())
            return value;
        const QTime time = when.time();
        return CellText::dateTime(
            when.date().year(), when.date().month(), when.date().day(), time.hour(), time.minute(), time.second());
    }

    // Appends to a list the reader keeps, counting the list's growth and what
    // the item holds besides; false once the budget is spent.
    template<typename Item> bool keep(QList<Item> &list, Item item, qint64 itemCost = 0)
    {
        const qsizetype before = list.capacity();
        // When the list is full, its capacity (at least 16 items) is charged before appending. For
        // example, 16 of 16 formats charge 16 × sizeof(NumberFormat). itemCost is charged
        // afterwards.
        if (list.size() == before && !m_budget.take(qMax<qsizetype>(before, 16) * qint64(sizeof(Item))))
            return false;
        if (!m_budget.take(itemCost))
            return false;
        list.append(std::move(item));
        return true;
    }

    ReadBudget m_budget;
    ZipPackage m_package;
    // Scratch buffers are reused so that each cell does not allocate anew; m_text serves
    // stringItemText.
    std::string m_value; // reused for every cell
    std::string m_text;
    QStringList m_strings;
    QList<NumberFormat> m_cellFormats;
    bool m_dates1904 = false;
};

} // namespace

SheetRead XlsxReader::read(const QString &path, std::stop_token stop)
{
    return readFileWith(path, std::move(stop), &readBytes);
}

SheetRead XlsxReader::readBytes(const QByteArray &bytes, std::stop_token stop)
{
    // The size limit is checked before the package is opened.
    if (bytes.size() > ReadLimits::maxFileBytes)
        return SheetRead::failure(ReadLimits::fileTooLarge());
    return Workbook(bytes, std::move(stop)).read();
}
