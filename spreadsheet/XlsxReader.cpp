#include "XlsxReader.h"

#include "CellText.h"
#include "ColumnLetters.h"
#include "NumberFormat.h"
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
QHash<QString, Relationship> relationshipsOf(ZipPackage &package, const QString &part, QString &failure)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString relsName = part.left(slash + 1) + u"_rels/"_s + part.sliced(slash + 1) + u".rels"_s;
    QHash<QString, Relationship> relationships;
    XmlPart rels(package, relsName);
    if (!rels.exists())
        return relationships;
    XmlScanner &xml = rels.xml();
    while (!xml.atEnd()) {
        if (xml.readNext() == XmlScanner::Token::StartElement && xml.name() == "Relationship") {
            if (xml.attribute("TargetMode") == "External")
                continue;
            relationships.insert(utf8Text(xml.attribute("Id")),
                { utf8Text(xml.attribute("Type")), resolvePart(part, utf8Text(xml.attribute("Target"))) });
        }
    }
    failure = rels.failure();
    return relationships;
}

int formatId(std::string_view id)
{
    const qint64 number = toInteger(id);
    return number >= 0 && number <= std::numeric_limits<int>::max() ? static_cast<int>(number) : 0;
}

QString partOfType(const QHash<QString, Relationship> &relationships, QStringView typeEnd)
{
    for (const Relationship &relationship : relationships) {
        if (relationship.type.endsWith(typeEnd))
            return relationship.target;
    }
    return {};
}

// Excel writes control characters in strings as "_x000D_"; "_x005F_" escapes
// an underscore that would otherwise read as such an escape.
QString unescapeControls(QString text)
{
    qsizetype at = text.indexOf(u"_x"_s);
    while (at >= 0 && at + 7 <= text.size()) {
        bool ok = false;
        const uint code = QStringView(text).sliced(at + 2, 4).toUInt(&ok, 16);
        if (ok && text.at(at + 6) == u'_') {
            text.replace(at, 7, QChar(static_cast<char16_t>(code)));
            at = text.indexOf(u"_x"_s, at + 1);
        } else {
            at = text.indexOf(u"_x"_s, at + 2);
        }
    }
    return text;
}

// The text of a string item (<si>, <is>): its <t> directly or in rich-text
// runs; phonetic guides (<rPh>) are not part of the text.
QString stringItemText(XmlScanner &xml, std::string &text)
{
    text.clear();
    for (int depth = 1; depth > 0 && !xml.atEnd();) {
        const XmlScanner::Token token = xml.readNext();
        if (token == XmlScanner::Token::EndElement) {
            --depth;
        } else if (token == XmlScanner::Token::StartElement) {
            if (xml.name() == "t")
                xml.appendElementText(text);
            else if (xml.name() == "rPh")
                xml.skipCurrentElement();
            else
                ++depth;
        }
    }
    return text.find("_x") != std::string::npos ? unescapeControls(utf8Text(text)) : utf8Text(text);
}

enum class CellType { Number, Shared, Inline, Boolean, Text, Date };

CellType cellType(std::string_view type)
{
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
    explicit Workbook(const QByteArray &bytes)
        : m_package(bytes)
    {
    }

    SheetRead read()
    {
        if (!m_package.isOpen())
            return SheetRead::failure(ZipPackage::corruptReason());
        QString failure;
        const QString workbookPart = partOfType(relationshipsOf(m_package, {}, failure), u"/officeDocument");
        if (!failure.isEmpty())
            return SheetRead::failure(failure);
        if (workbookPart.isEmpty() || !m_package.contains(workbookPart))
            return SheetRead::failure(u"不是有效的 .xlsx 工作簿（找不到工作簿的内容）"_s);
        const auto relationships = relationshipsOf(m_package, workbookPart, failure);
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
                m_dates1904 = date1904 == "1" || date1904 == "true";
            } else if (xml.name() == "sheet" && !firstSheetId) {
                firstSheetId = utf8Text(xml.attribute("id"));
            }
        }
        return workbook.failure();
    }

    QString readSharedStrings(const QString &part)
    {
        if (part.isEmpty())
            return {};
        XmlPart strings(m_package, part);
        XmlScanner &xml = strings.xml();
        qint64 chars = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() == XmlScanner::Token::StartElement && xml.name() == "si") {
                m_strings.append(stringItemText(xml, m_text));
                chars += m_strings.constLast().size();
                if (chars > ReadLimits::maxTextChars)
                    return ReadLimits::tooMuchText();
            }
        }
        return strings.failure();
    }

    QString readStyles(const QString &part)
    {
        if (part.isEmpty())
            return {};
        XmlPart styles(m_package, part);
        XmlScanner &xml = styles.xml();
        QHash<int, NumberFormat> custom;
        bool inCellFormats = false;
        while (!xml.atEnd()) {
            const XmlScanner::Token token = xml.readNext();
            if (token == XmlScanner::Token::EndElement && xml.name() == "cellXfs")
                break; // the cell formats are all the import needs
            if (token != XmlScanner::Token::StartElement)
                continue;
            if (xml.name() == "numFmt") {
                custom.insert(
                    formatId(xml.attribute("numFmtId")), NumberFormat::fromCode(utf8Text(xml.attribute("formatCode"))));
            } else if (xml.name() == "cellXfs") {
                inCellFormats = true;
            } else if (inCellFormats && xml.name() == "xf") {
                const int id = formatId(xml.attribute("numFmtId"));
                m_cellFormats.append(custom.contains(id) ? custom.value(id) : NumberFormat::builtIn(id));
            }
        }
        return styles.failure();
    }

    SheetRead readSheet(const QString &part)
    {
        XmlPart sheet(m_package, part);
        XmlScanner &xml = sheet.xml();
        SheetRead result;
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
                row = number > 0 && number <= std::numeric_limits<int>::max() ? int(number - 1) : row + 1;
                column = -1;
            } else if (xml.name() == "c") {
                column = cellColumn(xml.attribute("r"), column);
                const CellType type = cellType(xml.attribute("t"));
                const qint64 style = toInteger(xml.attribute("s"));
                const QString text = cellText(xml, type, style);
                const auto stored = result.cells.setCell(std::max(row, 0), column, text);
                if (stored != SheetCells::Store::Stored)
                    return SheetRead::failure(SheetCells::reason(stored));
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
        value.clear();
        QString inlineText;
        while (!xml.atEnd()) {
            const XmlScanner::Token token = xml.readNext();
            if (token == XmlScanner::Token::EndElement)
                break; // of the <c>: each child is read to its end
            if (token != XmlScanner::Token::StartElement)
                continue;
            if (xml.name() == "v") {
                value.clear();
                xml.appendElementText(value);
            } else if (xml.name() == "is") {
                inlineText = stringItemText(xml, m_text);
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
            return ok && index >= 0 && index < m_strings.size() ? m_strings.at(index) : QString();
        }
        case CellType::Boolean: {
            const QString flag = utf8Text(value).trimmed();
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
        if (!ok)
            return utf8Text(value);
        const NumberFormat format
            = style >= 0 && style < m_cellFormats.size() ? m_cellFormats.at(style) : NumberFormat();
        return format.text(number, m_dates1904);
    }

    // A date cell written as text ("2024-03-01T08:30:00"), as some writers do.
    static QString isoDateText(const QString &value)
    {
        const QDateTime when = QDateTime::fromString(value.left(19), Qt::ISODate);
        if (!when.isValid())
            return value;
        const QTime time = when.time();
        return CellText::dateTime(
            when.date().year(), when.date().month(), when.date().day(), time.hour(), time.minute(), time.second());
    }

    ZipPackage m_package;
    std::string m_value; // reused for every cell
    std::string m_text;
    QStringList m_strings;
    QList<NumberFormat> m_cellFormats;
    bool m_dates1904 = false;
};

} // namespace

SheetRead XlsxReader::read(const QString &path)
{
    return readFileWith(path, &readBytes);
}

SheetRead XlsxReader::readBytes(const QByteArray &bytes)
{
    if (bytes.size() > ReadLimits::maxFileBytes)
        return SheetRead::failure(ReadLimits::fileTooLarge());
    return Workbook(bytes).read();
}
