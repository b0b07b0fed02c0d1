#pragma once

#include "CuePlayer.h"

#include <QObject>

#include <array>

class QSoundEffect;

// The cues as short WAV files through QSoundEffect. Without an audio device
// the effects play nowhere: no message, nothing else changes.
class EffectCuePlayer final : public QObject, public CuePlayer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EffectCuePlayer)
public:
    explicit EffectCuePlayer(QObject *parent = nullptr);
    void play(SoundCue cue) override;

private:
    std::array<QSoundEffect *, 3> m_effects {};
};
