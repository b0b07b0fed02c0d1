#pragma once

class CuePlayer;

// What the sound part of the program offers: one function that makes a
// player of the WAV cues, owned by the caller.
namespace SoundPart {

inline constexpr char entryName[] = "quizhost_sound_make_player";
using MakePlayer = CuePlayer *(*)();

} // namespace SoundPart
