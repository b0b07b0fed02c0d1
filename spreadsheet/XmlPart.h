#pragma once

#include "XmlScanner.h"

#include <QIODevice>
#include <QString>

#include <memory>

class ZipPackage;

// One XML part of a zip package, read as a stream: no entity is expanded,
// and the package counts the inflated bytes.
class XmlPart final
{
    Q_DISABLE_COPY_MOVE(XmlPart)
public:
    XmlPart(ZipPackage &package, const QString &name);

    bool exists() const { return m_device != nullptr; }
    XmlScanner &xml() { return m_xml; }
    // Why the part could not be read to its end; empty when it could. A
    // reader that stops early on purpose does not ask.
    QString failure() const;

private:
    ZipPackage &m_package;
    std::unique_ptr<QIODevice> m_device;
    XmlScanner m_xml;
};
