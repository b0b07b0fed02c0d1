/*
 * Turns contest-screen changes into countdown cues. Every screenChanged compares the countdown
 * text with the last one seen, and the player is prepared once the first question text appears.
 */
#include "ContestSounds.h"

#include "ContestScreen.h"
#include "CountdownCues.h"

ContestSounds::ContestSounds(ContestScreen &contest, CuePlayer &player, QObject *parent)
    : QObject(parent)
    , m_contest(contest)
    , m_player(player)
    , m_lastText(contest.screen().countdownText)
{
    connect(&m_contest, &ContestScreen::screenChanged, this, &ContestSounds::followCountdown);
}

void ContestSounds::followCountdown()
{
    prepareOnFirstQuestion();
    const ContestScreenState &screen = m_contest.screen();
    if (const auto cue = countdownCue(m_wasRunning, m_lastText, screen.countdownText))
        m_player.play(*cue);
    // Recorded after the cue check, so the next change is judged by whether the countdown ran
    // before it.
    m_wasRunning = screen.countdownInterval > 0;
    m_lastText = screen.countdownText;
}

void ContestSounds::prepareOnFirstQuestion()
{
    if (m_prepared || m_contest.screen().questionText.isEmpty())
        return;
    m_prepared = true;
    // Queued: the question reaches the screen first.
    QMetaObject::invokeMethod(
        this, [this] { m_player.prepare(); }, Qt::QueuedConnection);
}
