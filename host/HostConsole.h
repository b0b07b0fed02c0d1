#pragma once

#include "ContestScreen.h"
#include "Outcome.h"
#include "RecentSteps.h"
#include "Recordset.h"
#include "Scoreboard.h"

#include <QList>
#include <QObject>
#include <QString>

// What the host window shows, without its widgets: the contest screen's state
// as the quiz master needs it (answer always, the next clicker step), the
// undrawn questions left of every kind, and the scores with their "+" and
// "−", stored through the scoreboard's own score change.
class HostConsole final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HostConsole)
public:
    struct UndrawnCount
    {
        QString kind; // "必答题", "抢答题", "风险题10分", ...
        int n = 0; // -1 when the bank could not be read
    };

    HostConsole(ContestScreen &contest, ScoreboardState &scores, QObject *parent = nullptr);

    ContestScreen &contest() { return m_contest; }

    QString typeText() const;
    // The question on the card and its answer; empty while no question is up.
    QString questionText() const;
    QString answerText() const;
    bool hallSeesAnswer() const;
    QString countdownText() const;
    bool countdownRunning() const;
    // What PageDown (and Right, Space) does now.
    QString nextStepText() const;

    const QList<UndrawnCount> &undrawnCounts() const { return m_counts; }
    // Reads the bank again; done by itself when a question is drawn.
    void countUndrawn();

    const ScoreboardState &scores() const { return m_scoreboard.state(); }
    Outcome loadScores();
    Outcome addPoints(int slot);
    Outcome deductPoints(int slot);

    // Newest first.
    QStringList recentSteps() const { return m_steps.lines(); }

Q_SIGNALS:
    void contestChanged();
    void scoresChanged();

private:
    void takeContestChange();
    // Notes what a load or a click changed in the scores.
    void noteScoreChanges(const std::array<int, 10> &before, int teamsBefore);
    Outcome changeScore(int slot, int points);

    ContestScreen &m_contest;
    Scoreboard m_scoreboard;
    Recordset m_recordset;
    QList<UndrawnCount> m_counts;
    RecentSteps m_steps;
    ContestScreenState m_lastScreen;
    qint64 m_lastDrawn = 0;
};
