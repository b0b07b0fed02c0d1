/*
 * The unmangled entry PartCuePlayer finds by name; the caller owns the result.
 */
#include "SoundPart.h"
#include "EffectCuePlayer.h"

extern "C" Q_DECL_EXPORT CuePlayer *quizhost_sound_make_player()
{
    return new EffectCuePlayer;
}
