#pragma once

#include "BuzzerBoard.h"
#include "ContestScreen.h"
#include "Outcome.h"
#include "Recordset.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ContestCommands;
class DbConnection;
class Scores;

// What the host window shows, without its widgets: the contest screen's state
// as the quiz master needs it (answer always, the next clicker step), the
// undrawn questions left of every kind, the program's scores (changed
// through the contest's commands, not here), the last steps of the contest
// record, and the buzzers' round as the hall sees it.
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

    // The counts and the record's steps are read on the contest's main
    // connection. Without buzzers (none on this contest screen) the round stays empty.
    HostConsole(ContestScreen &contest, Scores &scores, DbConnection &connection, BuzzerBoard *buzzers = nullptr,
        QObject *parent = nullptr);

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

    // The record's latest steps follow every change of the scores.
    const Scores &scores() const { return m_scores; }
    // What the question on screen is worth: its row's 分值 where that is a
    // positive number, else 10 for 必答题 and 抢答题 and the chosen value for
    // 风险题; with no question up, the same for the type chosen. None while
    // 风险题 waits for its value.
    std::optional<int> questionValue() const;
    // The team's score changed by that value through commands: added (sign 1)
    // or taken (-1), as the host's "+" and "−" and the remote's do. Refused
    // while there is no value.
    Outcome changeByQuestionValue(ContestCommands &commands, int slot, int sign) const;
    // The latest rows of the contest record, newest first, each after its
    // time ("20:15:07 乙 +10，现为 60 分"); read again whenever a draw or a
    // score change wrote the record.
    QStringList recentSteps() const { return m_steps; }
    static constexpr int recentStepCount = 8;

    // The winner, the later presses with their gaps and the false starts,
    // exactly as the contest screen shows them.
    BuzzerView buzzerView() const;

Q_SIGNALS:
    void contestChanged();
    // The scores or the record's latest steps changed.
    void scoresChanged();
    void buzzersChanged();

private:
    void takeDraw();
    void readRecentSteps();
    void takeScores();

    ContestScreen &m_contest;
    Scores &m_scores;
    DbConnection &m_connection;
    Recordset m_recordset;
    BuzzerBoard *m_buzzers = nullptr;
    QList<UndrawnCount> m_counts;
    QStringList m_steps;
};
