#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What tells one keyboard from another of the same name, from the properties
// its X input driver gives it: the link in /dev/input/by-path to its device
// node ("by-path:pci-0000:00:14.0-usb-0:2:1.0-event-kbd": the port it is
// plugged into, the same after every restart), else its USB vendor and
// product ("product:046d:c31c": tells models apart, not two of one model).
// Empty when the driver gives neither, as for the X server's XTEST devices.
namespace DeviceIdentity {

inline constexpr char16_t byPathFolder[] = u"/dev/input/by-path";

struct UsbProduct
{
    quint32 vendor = 0;
    quint32 product = 0;
};

QString identity(const QString &deviceNode, std::optional<UsbProduct> product,
    const QString &linkFolder = QString::fromUtf16(byPathFolder));
// The name of the link in linkFolder that leads to deviceNode; empty when none does.
QString byPathLink(const QString &deviceNode, const QString &linkFolder);

bool isIdentity(const QString &text);
// Whether no other device can have it (a port, not a model).
bool isUnique(const QString &identity);
// Where ",<identity>" starts at the end of a stored "name,identity"; -1 when there is none.
qsizetype findInText(const QString &text);

} // namespace DeviceIdentity
