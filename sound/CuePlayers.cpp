/*
 * Picks the cue player from the sound setting: only a trimmed 0 silences the cues.
 */
#include "CuePlayers.h"

#include "EffectCuePlayer.h"
#include "Settings.h"

using namespace Qt::StringLiterals;

std::unique_ptr<CuePlayer> makeCuePlayer()
{
    if (readSetting(u"sound"_s).trimmed() == u"0"_s)
        return std::make_unique<SilentCuePlayer>();
    return std::make_unique<EffectCuePlayer>();
}
