/*
 * Connects one named part of a zip package to an XmlScanner over its inflated bytes, and turns a
 * failed read into a single message, with the package's budget and size-limit reasons taking
 * precedence over the scanner's.
 */
#include "XmlPart.h"

#include "ReadBudget.h"
#include "ZipPackage.h"

using namespace Qt::StringLiterals;

XmlPart::XmlPart(ZipPackage &package, const QString &name)
    : m_package(package)
    , m_device(package.open(name))
    , m_xml(m_device.get())
{
}

QString XmlPart::failure() const
{
    if (const ReadBudget *budget = m_package.budget(); budget && budget->spent())
        return budget->reason();
    if (m_package.overLimit())
        return ZipPackage::overLimitReason();
    switch (m_xml.error()) {
    case XmlScanner::Error::None:
        return {};
    case XmlScanner::Error::DeviceFailed:
        return ZipPackage::corruptReason();
    case XmlScanner::Error::NotWellFormed:
    case XmlScanner::Error::PrematureEnd:
        break;
    }
    // Malformed or truncated XML is reported with the scanner's line and its own message.
    return u"文件已损坏，其中的 XML 有错（第 "_s + QString::number(m_xml.lineNumber()) + u" 行："_s
        + m_xml.errorString() + u"）"_s;
}
