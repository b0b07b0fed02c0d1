#pragma once

#include "BuzzerArbiter.h"
#include "BuzzerRules.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <functional>

class ContestScreen;

// What the hall sees of a 抢答 round.
struct BuzzerView
{
    QString winner; // "甲", or "甲、乙 同时"
    QString order; // "丙 +37 ms", one line per later press
    QString falseStarts; // "乙 抢跑", one line per team
    QString status; // what does not work with the buzzers, empty when all does
    bool operator==(const BuzzerView &) const = default;
};

// The buzzers beside the contest screen, without widgets: follows the contest
// commands (a 抢答题 drawn makes the hall ready, its countdown arms it, 0
// ends it), hands every press to the arbiter and says what the hall sees.
class BuzzerBoard final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BuzzerBoard)
public:
    // The X server's time now, in milliseconds.
    using ServerNow = std::function<qint64()>;

    BuzzerBoard(ContestScreen &contest, ServerNow now, QObject *parent = nullptr);

    void setRules(const BuzzerRules &rules);
    // Team names in roster order, and their buzzers in the same order.
    void setTeams(const QStringList &names, const QList<BuzzerBinding> &bindings);
    const QStringList &teamNames() const { return m_names; }
    void setStatus(const QString &status);
    // How long the verdict waits after the earliest press for presses that
    // happened earlier but arrive later (phones on slow links): 0 shows it at
    // once, as keyboards alone need.
    void setVerdictWait(qint64 milliseconds) { m_verdictWait = std::max<qint64>(milliseconds, 0); }
    qint64 verdictWait() const { return m_verdictWait; }
    // The board's clock: the X server's time, the presses' time base.
    qint64 now() const { return m_now(); }

    // The host's own key: opens the round without the countdown.
    void armByHost();
    void press(const BuzzerPress &press);

    const BuzzerView &view() const { return m_view; }
    const BuzzerArbiter &arbiter() const { return m_arbiter; }
    // The winner and the order are on view (the wait is over).
    bool isVerdictShown() const { return m_verdictShown; }

Q_SIGNALS:
    void viewChanged();
    // A round has its first press: the hall hears it.
    void firstPress();
    // The round opened to the buzzers (the countdown, or the host's key).
    void roundOpened();
    void teamsChanged();

private:
    void followScreen();
    void startQuestion();
    void updateView();
    // True once the wait after the earliest press is over; until then the
    // timer is set for its end.
    bool verdictDue();
    void forgetVerdict();
    QString teamName(int team) const;

    ContestScreen &m_contest;
    ServerNow m_now;
    BuzzerRules m_rules;
    BuzzerArbiter m_arbiter;
    QStringList m_names;
    BuzzerView m_view;
    bool m_countdownRan = false;
    qint64 m_verdictWait = 0;
    bool m_verdictShown = false;
    QTimer m_verdictTimer;
};
