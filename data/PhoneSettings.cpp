/*
 * Reads and writes the phones section through the shared settings helpers, turning its texts into
 * a flag and a checked port.
 */
#include "PhoneSettings.h"

#include "Settings.h"

using namespace Qt::StringLiterals;

namespace {

const QString section = u"phones"_s;

} // namespace

PhoneSettings PhoneSettings::read()
{
    PhoneSettings settings;
    // Only the text 1, blanks trimmed, switches the phones on; a missing key or any other text
    // leaves them off.
    settings.on = readSectionSetting(section, u"on"_s).trimmed() == u"1"_s;
    if (const quint16 port = portFromText(readSectionSetting(section, u"port"_s)))
        settings.port = port;
    return settings;
}

Outcome PhoneSettings::write(bool on, quint16 port)
{
    const Outcome stored
        = writeSectionSettings(section, { { u"on"_s, on ? u"1"_s : u"0"_s }, { u"port"_s, QString::number(port) } });
    if (!stored)
        return Outcome::failure(u"手机抢答的设置未能保存：%1"_s.arg(stored.error));
    return Outcome::success();
}

quint16 PhoneSettings::portFromText(const QString &text)
{
    bool isNumber = false;
    const int port = text.trimmed().toInt(&isNumber);
    // Anything outside 1 to 65535 maps to 0, so 70000, -5 or abc give 0, and read then keeps the
    // default port.
    return isNumber && port > 0 && port <= 65535 ? quint16(port) : 0;
}
