#include "XlsxReader.h"

#include "CellText.h"
#include "ColumnLetters.h"
#include "NumberFormat.h"
#include "ReadLimits.h"
#include "XmlPart.h"
#include "ZipPackage.h"

#include <QDateTime>
#include <QHash>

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
    QXmlStreamReader &xml = rels.xml();
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (xml.isStartElement() && xml.name() == u"Relationship") {
            const auto attributes = xml.attributes();
            if (attributeValue(attributes, u"TargetMode") == u"External")
                continue;
            relationships.insert(attributeValue(attributes, u"Id").toString(),
                { attributeValue(attributes, u"Type").toString(),
                    resolvePart(part, attributeValue(attributes, u"Target")) });
        }
    }
    failure = rels.failure();
    return relationships;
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
QString stringItemText(QXmlStreamReader &xml)
{
    const QString end = xml.name().toString();
    QString text;
    while (xml.readNext() != QXmlStreamReader::Invalid && !(xml.isEndElement() && xml.name() == end)) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"t")
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.name() == u"rPh")
            xml.skipCurrentElement();
    }
    return text.contains(u"_x"_s) ? unescapeControls(text) : text;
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
        QXmlStreamReader &xml = workbook.xml();
        while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
            if (!xml.isStartElement())
                continue;
            const auto attributes = xml.attributes();
            if (xml.name() == u"workbookPr") {
                const QStringView date1904 = attributeValue(attributes, u"date1904");
                m_dates1904 = date1904 == u"1" || date1904 == u"true";
            } else if (xml.name() == u"sheet" && !firstSheetId) {
                firstSheetId = attributeValue(attributes, u"id").toString();
            }
        }
        return workbook.failure();
    }

    QString readSharedStrings(const QString &part)
    {
        if (part.isEmpty())
            return {};
        XmlPart strings(m_package, part);
        QXmlStreamReader &xml = strings.xml();
        qint64 chars = 0;
        while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
            if (xml.isStartElement() && xml.name() == u"si") {
                m_strings.append(stringItemText(xml));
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
        QXmlStreamReader &xml = styles.xml();
        QHash<int, NumberFormat> custom;
        bool inCellFormats = false;
        while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
            if (xml.isEndElement() && xml.name() == u"cellXfs")
                break; // the cell formats are all the import needs
            if (!xml.isStartElement())
                continue;
            const auto attributes = xml.attributes();
            if (xml.name() == u"numFmt") {
                custom.insert(attributeValue(attributes, u"numFmtId").toInt(),
                    NumberFormat::fromCode(attributeValue(attributes, u"formatCode")));
            } else if (xml.name() == u"cellXfs") {
                inCellFormats = true;
            } else if (inCellFormats && xml.name() == u"xf") {
                const int id = attributeValue(attributes, u"numFmtId").toInt();
                m_cellFormats.append(custom.contains(id) ? custom.value(id) : NumberFormat::builtIn(id));
            }
        }
        return styles.failure();
    }

    SheetRead readSheet(const QString &part)
    {
        XmlPart sheet(m_package, part);
        QXmlStreamReader &xml = sheet.xml();
        SheetRead result;
        int row = -1;
        int column = -1;
        while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
            if (xml.isEndElement() && xml.name() == u"sheetData")
                return result; // the rest is layout
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"row") {
                const int number = attributeValue(xml.attributes(), u"r").toInt();
                row = number > 0 ? number - 1 : row + 1;
                column = -1;
            } else if (xml.name() == u"c") {
                const auto attributes = xml.attributes();
                column = cellColumn(attributeValue(attributes, u"r"), column);
                const QString text = cellText(
                    xml, attributeValue(attributes, u"t").toString(), attributeValue(attributes, u"s").toInt());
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
    static int cellColumn(QStringView reference, int previous)
    {
        qsizetype letters = 0;
        while (letters < reference.size() && reference.at(letters).isLetter())
            ++letters;
        const int number = columnNumber(reference.first(letters));
        return number > 0 ? number - 1 : previous + 1;
    }

    // The shown text of the <c> element the reader stands on; leaves the
    // reader on its end.
    QString cellText(QXmlStreamReader &xml, const QString &type, int style)
    {
        QString value;
        QString inlineText;
        while (xml.readNext() != QXmlStreamReader::Invalid && !(xml.isEndElement() && xml.name() == u"c")) {
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"v")
                value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (xml.name() == u"is")
                inlineText = stringItemText(xml);
            else
                xml.skipCurrentElement(); // the formula itself
        }
        if (type == u"inlineStr")
            return inlineText;
        if (type == u"s") {
            bool ok = false;
            const qsizetype index = value.toLongLong(&ok);
            return ok && index >= 0 && index < m_strings.size() ? m_strings.at(index) : QString();
        }
        if (type == u"b")
            return CellText::boolean(value.trimmed() == u"1" || value.trimmed() == u"true");
        if (type == u"str" || type == u"e")
            return value.contains(u"_x"_s) ? unescapeControls(value) : value;
        if (type == u"d")
            return isoDateText(value);
        return numberText(value, style);
    }

    QString numberText(const QString &value, int style) const
    {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            return value;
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
