#pragma once

#include "CuePlayer.h"

#include <QObject>
#include <QString>

class ContestScreen;

// Plays the countdown's cues as the contest screen ticks, and the first-press
// cue when asked. The player gets ready once the first question is up, after
// that question's frame.
class ContestSounds final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContestSounds)
public:
    ContestSounds(ContestScreen &contest, CuePlayer &player, QObject *parent = nullptr);

    void playFirstPress() { m_player.play(SoundCue::FirstPress); }

private:
    void followCountdown();
    void prepareOnFirstQuestion();

    ContestScreen &m_contest;
    CuePlayer &m_player;
    bool m_wasRunning = false;
    bool m_prepared = false;
    QString m_lastText;
};
