#include "XmlPart.h"

#include "ZipPackage.h"

using namespace Qt::StringLiterals;

namespace {

// Entities a workbook needs are the five predefined ones; a few kilobytes of
// expansion leave room for a harmless DTD and stop a "billion laughs".
constexpr int entityExpansionLimit = 4096;

} // namespace

XmlPart::XmlPart(ZipPackage &package, const QString &name)
    : m_package(package)
    , m_device(package.open(name))
{
    m_xml.setEntityExpansionLimit(entityExpansionLimit);
    if (m_device)
        m_xml.setDevice(m_device.get());
}

QString XmlPart::failure() const
{
    if (m_package.overLimit())
        return ZipPackage::overLimitReason();
    if (!m_xml.hasError())
        return {};
    if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && m_device && !m_device->atEnd())
        return ZipPackage::corruptReason();
    return u"文件已损坏，其中的 XML 有错（第 "_s + QString::number(m_xml.lineNumber()) + u" 行："_s
        + m_xml.errorString() + u"）"_s;
}

QString XmlPart::elementText()
{
    return m_xml.readElementText(QXmlStreamReader::IncludeChildElements);
}

QStringView attributeValue(const QXmlStreamAttributes &attributes, QStringView localName)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (attribute.name() == localName)
            return attribute.value();
    }
    return {};
}
