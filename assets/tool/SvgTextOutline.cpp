#include "SvgTextOutline.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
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

void writeOutline(QXmlStreamReader &reader, QXmlStreamWriter &writer)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const QString words = reader.readElementText(QXmlStreamReader::IncludeChildElements);
    writer.writeStartElement(u"path"_s);
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (!isTextOnlyAttribute(attribute.name()))
            writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    }
    writer.writeAttribute(u"d"_s, pathData(outlineOf(attributes, words)));
    writer.writeEndElement();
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
        if (reader.isStartElement() && reader.name() == u"text" && isUpright(reader.attributes()))
            writeOutline(reader, writer);
        else
            writer.writeCurrentToken(reader);
    }
    if (reader.hasError()) {
        *error = reader.errorString();
        return {};
    }
    return result;
}

} // namespace SvgTextOutline
