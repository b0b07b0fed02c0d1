#pragma once

// The sounds the hall hears.
enum class SoundCue {
    FirstPress, // a buzzer round has its first press
    FinalSecond, // each of the countdown's last five seconds
    TimeUp, // the countdown reached 0
};

// Plays a cue, or stays silent: the one seam between the program and the
// sound device.
class CuePlayer
{
public:
    virtual ~CuePlayer() = default;
    // A cue may come soon (a question is up): a player that has its sounds
    // to load does so now, so the cue itself is heard without a delay.
    virtual void prepare() { }
    virtual void play(SoundCue cue) = 0;
};

class SilentCuePlayer final : public CuePlayer
{
public:
    void play(SoundCue) override { }
};
