#pragma once

#include "CuePlayer.h"

#include <QString>

#include <optional>

// The cue a countdown tick calls for: each of the last five seconds, then
// time up. Only a running countdown that moved on sounds: a draw or a type
// command that sets the countdown text is silent.
std::optional<SoundCue> countdownCue(bool wasRunning, const QString &before, const QString &after);
