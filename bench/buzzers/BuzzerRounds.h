#pragma once

#include "KeyPresser.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QRandomGenerator>

#include <vector>

class BenchXConnection;
class BuzzerBoard;
class ContestScreen;
class FrameWatch;
class QLabel;
class QWidget;

// What one round measured. Server times in the server's milliseconds, the
// rest in steady milliseconds.
struct RoundResult
{
    bool frameCaught = false;
    qint64 winnerPress = 0; // the server's stamp of the winning press
    double firstArrival = 0; // the first raw press reached the program
    double frameHanded = 0; // the frame with the winner's name went to X
    qint64 programServerNow = 0; // the program's ServerClock at that moment
    bool redBefore = false; // the winner's place was red before the burst
    bool redAfter = false; // ... and once the frame was handed over
    bool tie = false; // the first place shared, once every press is in
    qint64 spread = 0; // first to last press of the burst
    int presses = 0; // presses the arbiter listed
};

// Drives the rounds on the contest screen: draw a 抢答题, start its
// countdown, wait a while as it ticks, then all teams press within a few
// milliseconds; each round waits for the winner's frame and for every press
// to be listed before the next draw. Quits the event loop when done.
class BuzzerRounds final : public QObject, public QAbstractNativeEventFilter
{
public:
    struct Setup
    {
        QWidget *window = nullptr;
        ContestScreen *contest = nullptr;
        BuzzerBoard *board = nullptr;
        QLabel *winner = nullptr;
        FrameWatch *frames = nullptr;
        BenchXConnection *probe = nullptr;
        KeyPresser *presser = nullptr; // lives on its own thread
        std::vector<KeyPresser::Press> keys; // one per team, in roster order
        quint8 xinputOpcode = 0;
        int rounds = 0;
    };

    explicit BuzzerRounds(const Setup &setup);
    void start();

    const std::vector<RoundResult> &results() const { return m_results; }
    QString failure() const { return m_failure; }
    int countdownTicks() const { return m_ticks; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void beginRound();
    void sendBurst();
    void frameShown(double handed);
    void missedFrame(int round);
    void awaitAllPresses(int polls);
    void endRound();
    void fail(const QString &why);
    bool winnerPlaceIsRed();

    Setup m_setup;
    QRandomGenerator m_random { 19 };
    std::vector<RoundResult> m_results;
    RoundResult m_current;
    bool m_listening = false; // for the first raw press of the burst
    int m_ticks = 0;
    QString m_failure;
};
