#pragma once

#include <QIODevice>
#include <QString>
#include <QXmlStreamReader>

#include <memory>

class ZipPackage;

// One XML part of a zip package, read as a stream: entities may expand to a
// few kilobytes at most, and the package counts the inflated bytes.
class XmlPart final
{
    Q_DISABLE_COPY_MOVE(XmlPart)
public:
    XmlPart(ZipPackage &package, const QString &name);

    bool exists() const { return m_device != nullptr; }
    QXmlStreamReader &xml() { return m_xml; }
    // Why the part could not be read to its end; empty when it could. A
    // reader that stops early on purpose does not ask.
    QString failure() const;
    // The text of the current element up to its end, its children's text
    // included; the reader then stands on its end.
    QString elementText();

private:
    ZipPackage &m_package;
    std::unique_ptr<QIODevice> m_device;
    QXmlStreamReader m_xml;
};

// An attribute's value by its local name, whatever its namespace. Workbook
// writers differ in prefixes, never in local names.
QStringView attributeValue(const QXmlStreamAttributes &attributes, QStringView localName);
