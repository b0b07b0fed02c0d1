/*
 * Reads the [phones] switch and port from font.ini and writes the switch back; a port outside 1 to
 * 65535, or not a number, keeps the default.
 */
#include "PhoneSettings.h"

#include "Settings.h"

using namespace Qt::StringLiterals;

PhoneSettings PhoneSettings::read()
{
    PhoneSettings settings;
    // Only "1", after trimming, turns the server on.
    settings.on = readSectionSetting(u"phones"_s, u"on"_s).trimmed() == u"1"_s;
    bool isNumber = false;
    const int port = readSectionSetting(u"phones"_s, u"port"_s).trimmed().toInt(&isNumber);
    if (isNumber && port > 0 && port <= 65535)
        settings.port = quint16(port);
    return settings;
}

Outcome PhoneSettings::writeOn(bool on)
{
    return writeSectionSettings(u"phones"_s, { { u"on"_s, on ? u"1"_s : u"0"_s } });
}
