/*
 * Reads both screen settings; only a "fit" of exactly "1" turns filling on.
 */
#include "ScreenSettings.h"

#include "Settings.h"

using namespace Qt::StringLiterals;

ScreenSettings readScreenSettings()
{
    return { readSetting(u"fit"_s) == u"1"_s, readSetting(u"screen"_s) };
}
