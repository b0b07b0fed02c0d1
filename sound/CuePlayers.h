#pragma once

#include "CuePlayer.h"

#include <memory>

class QObject;

// The player "font.ini" asks for: silent with [myset] sound=0, else the WAV cues.
std::unique_ptr<CuePlayer> makeCuePlayer();
