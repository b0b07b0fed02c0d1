#pragma once

#include "CuePlayer.h"
#include "WavSound.h"

#include <QObject>

#include <array>
#include <optional>

// The cues as short WAV files. Each cue plays on an audio output of its own,
// opened for it on the default audio device and closed well after it ends:
// a cue never depends on the one before, however close they follow each
// other, and a device plugged in during the contest is heard. Without an
// audio device nothing plays: no message, nothing else changes. The sounds
// and the audio system are reached at the first prepare() or play(), not
// when the contest screen starts.
class EffectCuePlayer final : public QObject, public CuePlayer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EffectCuePlayer)
public:
    explicit EffectCuePlayer(QObject *parent = nullptr);
    void prepare() override;
    void play(SoundCue cue) override;

    // The outputs opened for cues and not yet closed.
    int openOutputs() const { return m_openOutputs; }

private:
    bool m_prepared = false;
    int m_openOutputs = 0;
    std::array<std::optional<WavSound>, 3> m_sounds;
};
