#include "SvgTextOutline.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {

// What places and shapes the words; everything else (paint, transform) stays on the element.
bool isTextOnlyAttribute(QStringView name)
{
    return name == u"x" || name == u"y" || name == u"text-anchor" || name.startsWith(u"font-")
        || name == u"letter-spacing";
}

// Slanted words stay text: the renderer picks another face for them than
// the outlines of the upright one would show.
bool isUpright(const QXmlStreamAttributes &attributes)
{
    const QStringView style = attributes.value(u"font-style"_s);
    return style.isEmpty() || style == u"normal";
}

QFont textFont(const QXmlStreamAttributes &attributes)
{
    QFont font(attributes.value(u"font-family"_s).toString());
    font.setPixelSize(qRound(attributes.value(u"font-size"_s).toDouble()));
    if (attributes.value(u"font-weight"_s) == u"bold")
        font.setWeight(QFont::Bold);
    return font;
}

QString number(qreal value)
{
    return QString::number(value, 'f', 2).remove(QRegularExpression(u"\\.?0+$"_s));
}

QString pathData(const QPainterPath &path)
{
    QString data;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            data += u'M';
            break;
        case QPainterPath::LineToElement:
            data += u'L';
            break;
        case QPainterPath::CurveToElement:
            data += u'C';
            break;
        case QPainterPath::CurveToDataElement:
            data += u' ';
            break;
        }
        data += number(element.x) + u' ' + number(element.y);
    }
    return data;
}

// Why these words would not be drawn in the family the text asks for: that
// family is not installed (the system would substitute another), or it lacks
// a character (another face would fill it in). Either would make the outlines
// depend on the fonts of the machine that builds; empty when all is well.
QString faceProblem(const QFont &font, const QString &words)
{
    const QString asked = font.family();
    if (asked.isEmpty())
        return u"a <text> names no font-family"_s;
    // The face itself, without the fallbacks that font metrics would also ask.
    const QRawFont face = QRawFont::fromFont(font);
    if (!face.isValid() || face.familyName() != asked)
        return u"the font family \"%1\" is not installed (the system offers \"%2\"; fonts-noto-cjk)"_s.arg(
            asked, face.familyName());
    for (const char32_t character : words.toUcs4()) {
        if (!QChar::isSpace(character) && !face.supportsCharacter(character))
            return u"the font family \"%1\" has no glyph for \"%2\" in \"%3\""_s.arg(
                asked, QString::fromUcs4(&character, 1), words);
    }
    return {};
}

QPainterPath outlineOf(const QXmlStreamAttributes &attributes, const QString &words)
{
    const QFont font = textFont(attributes);
    const qreal width = QFontMetricsF(font).horizontalAdvance(words);
    qreal x = attributes.value(u"x"_s).toDouble();
    const QStringView anchor = attributes.value(u"text-anchor"_s);
    if (anchor == u"middle")
        x -= width / 2;
    else if (anchor == u"end")
        x -= width;
    QPainterPath path;
    path.addText(x, attributes.value(u"y"_s).toDouble(), font, words);
    return path;
}

// False, with `error` set, when the words cannot be outlined in their own family.
bool writeOutline(QXmlStreamReader &reader, QXmlStreamWriter &writer, QString *error)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const QString words = reader.readElementText(QXmlStreamReader::IncludeChildElements);
    *error = faceProblem(textFont(attributes), words);
    if (!error->isEmpty())
        return false;
    writer.writeStartElement(u"path"_s);
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (!isTextOnlyAttribute(attribute.name()))
            writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    }
    writer.writeAttribute(u"d"_s, pathData(outlineOf(attributes, words)));
    writer.writeEndElement();
    return true;
}

} // namespace

namespace SvgTextOutline {

QByteArray outline(const QByteArray &svg, QString *error)
{
    QByteArray result;
    QXmlStreamReader reader(svg);
    reader.setNamespaceProcessing(false); // copied with the names as written
    QXmlStreamWriter writer(&result);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"text" && isUpright(reader.attributes())) {
            if (!writeOutline(reader, writer, error))
                return {};
        } else {
            writer.writeCurrentToken(reader);
        }
    }
    if (reader.hasError()) {
        *error = reader.errorString();
        return {};
    }
    return result;
}

} // namespace SvgTextOutline
