/*
 * Tests the countdown, which lives only in the screen's countdown text and interval. Each case
 * builds a ContestScreen over a fresh ContestState and an unopened DbConnection, and prepare sets
 * just the text and interval. A QSignalSpy on countdownTimerSet records each timer change in
 * order. The tests cover single ticks, starts, whole runs and the plate's last-seconds and time-up
 * looks across other commands.
 */
#include "ContestScreen.h"
#include "DbConnection.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Returns the interval argument of each countdownTimerSet emission, in emission order.
QList<int> timerCalls(const QSignalSpy &spy)
{
    QList<int> calls;
    for (const QList<QVariant> &call : spy)
        calls << call.at(0).toInt();
    return calls;
}

} // namespace

// The countdown lives in its text: each tick reads it, takes one off and
// writes it back; a tick that reaches 0 or passes it shows "0" and stops.
// Only the exact text "0" keeps a start from running.
class TestCountdown : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tickTakesOneOff_data();
    void tickTakesOneOff();
    void startRunsUnlessZero_data();
    void startRunsUnlessZero();
    void runsDownToZeroAndStops_data();
    void runsDownToZeroAndStops();
    void lastSecondsAndTimeUp_data();
    void lastSecondsAndTimeUp();

private:
    void prepare(ContestScreen &screen, const QString &countdownText, int interval);
};

// All other screen fields keep their defaults, so only the countdown's own logic is exercised.
void TestCountdown::prepare(ContestScreen &screen, const QString &countdownText, int interval)
{
    ContestScreenState s;
    s.countdownText = countdownText;
    s.countdownInterval = interval;
    screen.setScreen(s);
}

// Examples: "28秒" gives 27, since the leading number is read; "1.25" gives "0.25"; "-1", "abc" and
// an empty text all stop at "0".
void TestCountdown::tickTakesOneOff_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("stops");

    QTest::newRow("30") << u"30"_s << u"29"_s << false;
    QTest::newRow("1 stops at 0") << u"1"_s << u"0"_s << true;
    QTest::newRow("fraction") << u"10.5"_s << u"9.5"_s << false;
    QTest::newRow("fraction passing 0 stops at 0") << u"0.5"_s << u"0"_s << true;
    QTest::newRow("1.0 stops at 0") << u"1.0"_s << u"0"_s << true;
    QTest::newRow("empty stops at 0") << u""_s << u"0"_s << true;
    QTest::newRow("not a number stops at 0") << u"abc"_s << u"0"_s << true;
    QTest::newRow("below 0 stops at 0") << u"-1"_s << u"0"_s << true;
    QTest::newRow("just above 1") << u"1.25"_s << u"0.25"_s << false;
    QTest::newRow("number then letters") << u"28秒"_s << u"27"_s << false;
    QTest::newRow("leading blank") << u" 5"_s << u"4"_s << false;
    QTest::newRow("fraction stays short") << u"4.1"_s << u"3.1"_s << false;
    QTest::newRow("large stays plain digits") << u"900001"_s << u"900000"_s << false;
}

// The countdown starts running at 1000. A stopping tick must emit exactly one timer of 0; any
// other tick emits none.
void TestCountdown::tickTakesOneOff()
{
    QFETCH(QString, text);
    QFETCH(QString, next);
    QFETCH(bool, stops);

    ContestState state;
    DbConnection connection;
    ContestScreen screen(state, connection);
    prepare(screen, text, 1000);
    QSignalSpy timer(&screen, &ContestScreen::countdownTimerSet);

    screen.countdownTick();

    QCOMPARE(screen.screen().countdownText, next);
    QCOMPARE(screen.screen().countdownInterval, stops ? 0 : 1000);
    QCOMPARE(timerCalls(timer), stops ? QList<int> { 0 } : QList<int> {});
}

// Only the exact text "0" leaves the interval at 0; " 0", "0.0", "-1" and texts that are not
// numbers all run.
void TestCountdown::startRunsUnlessZero_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("interval");

    QTest::newRow("0") << u"0"_s << 0;
    QTest::newRow("30") << u"30"_s << 1000;
    QTest::newRow("empty") << u""_s << 1000;
    QTest::newRow("not a number") << u"abc"_s << 1000;
    QTest::newRow("0.0 is not the text 0") << u"0.0"_s << 1000;
    QTest::newRow("0 with a blank") << u" 0"_s << 1000;
    QTest::newRow("below 0") << u"-1"_s << 1000;
}

void TestCountdown::startRunsUnlessZero()
{
    QFETCH(QString, text);
    QFETCH(int, interval);

    // From standing still and from running alike: every start sets the timer
    // again, which starts the current second over.
    for (const int before : { 0, 1000 }) {
        ContestState state;
        DbConnection connection;
        ContestScreen screen(state, connection);
        prepare(screen, text, before);
        QSignalSpy timer(&screen, &ContestScreen::countdownTimerSet);

        screen.startCountdown();

        QCOMPARE(screen.screen().countdownText, text);
        QCOMPARE(screen.screen().countdownInterval, interval);
        QCOMPARE(timerCalls(timer), QList<int> { interval });
    }
}

// "30" takes 30 ticks, 29 down to 0. "10.5" takes 11 ticks, 9.5 down to 0.5 and then "0", because
// passing 0 shows "0".
void TestCountdown::runsDownToZeroAndStops_data()
{
    QTest::addColumn<QString>("timeLimit");
    QTest::addColumn<QStringList>("shown"); // after each tick, the last one "0"

    QStringList fromThirty;
    for (int i = 29; i >= 0; --i)
        fromThirty << QString::number(i);
    QTest::newRow("30") << u"30"_s << fromThirty;
    QStringList fromTenAndAHalf;
    for (int i = 9; i >= 0; --i)
        fromTenAndAHalf << QString::number(i) + u".5"_s;
    fromTenAndAHalf << u"0"_s;
    QTest::newRow("10.5") << u"10.5"_s << fromTenAndAHalf;
    QTest::newRow("abc") << u"abc"_s << QStringList { u"0"_s };
    QTest::newRow("empty") << u""_s << QStringList { u"0"_s };
}

// A whole countdown from the start button: it stops on "0" whatever the time
// limit, and a further start does nothing.
void TestCountdown::runsDownToZeroAndStops()
{
    QFETCH(QString, timeLimit);
    QFETCH(QStringList, shown);

    ContestState state;
    DbConnection connection;
    ContestScreen screen(state, connection);
    prepare(screen, timeLimit, 0);
    QSignalSpy timer(&screen, &ContestScreen::countdownTimerSet);

    screen.startCountdown();
    QStringList seen;
    // The interval is checked to be 1000 before each tick, so the countdown must not stop before
    // the last expected text.
    for (int tick = 0; tick < shown.size(); ++tick) {
        QCOMPARE(screen.screen().countdownInterval, 1000);
        screen.countdownTick();
        seen << screen.screen().countdownText;
    }
    QCOMPARE(seen, shown);
    QCOMPARE(screen.screen().countdownInterval, 0);
    // A whole run emits only two timer changes: the start at 1000 and the stop at 0.
    QCOMPARE(timerCalls(timer), (QList<int> { 1000, 0 }));

    screen.startCountdown();
    QCOMPARE(screen.screen().countdownInterval, 0);
    QCOMPARE(screen.screen().countdownText, u"0"_s);
}

// The looks string has one character per step.
void TestCountdown::lastSecondsAndTimeUp_data()
{
    QTest::addColumn<QString>("timeLimit");
    QTest::addColumn<QStringList>("steps");
    // After each step: "L" the last five seconds, "T" time is up, "-" neither.
    QTest::addColumn<QString>("looks");

    const QString start = u"start"_s;
    const QString tick = u"tick"_s;
    // For 7: start shows 7 and the tick shows 6, both "-". The next five ticks show 5 to 1, each
    // "L", and the tick reaching 0 gives "T".
    QTest::newRow("the last five seconds, then 0")
        << u"7"_s << QStringList { start, tick, tick, tick, tick, tick, tick, tick } << u"--LLLLLT"_s;
    QTest::newRow("a short time starts in them") << u"3"_s << QStringList { start } << u"L"_s;
    // For 5.5: start is "-", while 4.5 and 3.5 are "L", so 5.5 is not yet within the last five
    // seconds.
    QTest::newRow("a fraction") << u"5.5"_s << QStringList { start, tick, tick } << u"-LL"_s;
    // Holding the countdown at 4 clears the last-seconds look; starting again brings it back.
    QTest::newRow("held by a buzzer, then going on")
        << u"6"_s << QStringList { start, tick, tick, u"hold"_s, start } << u"-LL-L"_s;
    QTest::newRow("time-up stays with the answer and a further start")
        << u"1"_s << QStringList { start, tick, u"toggle"_s, start } << u"LTTT"_s;
    QTest::newRow("the next type ends it") << u"1"_s << QStringList { start, tick, u"type"_s } << u"LT-"_s;
    QTest::newRow("风险题 ends it") << u"1"_s << QStringList { start, tick, u"risk"_s } << u"LT-"_s;
    QTest::newRow("a value ends it") << u"1"_s << QStringList { start, tick, u"value"_s } << u"LT-"_s;
}

// The digits stay as they are; the plate's look follows the time left, and
// "时间到" stays from the tick that ends the countdown until the next choice.
void TestCountdown::lastSecondsAndTimeUp()
{
    QFETCH(QString, timeLimit);
    QFETCH(QStringList, steps);
    QFETCH(QString, looks);

    ContestState state;
    DbConnection connection; // not open: a choice only says it could not count
    ContestScreen screen(state, connection);
    prepare(screen, timeLimit, 0);
    QString seen;
    for (const QString &step : steps) {
        if (step == u"start")
            screen.startCountdown();
        else if (step == u"tick")
            screen.countdownTick();
        else if (step == u"hold")
            screen.holdCountdown();
        else if (step == u"toggle")
            screen.toggleAnswer();
        else if (step == u"type")
            screen.selectQuestionType(u"必答题"_s);
        else if (step == u"risk")
            screen.selectRiskType();
        else if (step == u"value")
            screen.selectRiskValue(20);
        const ContestScreenState &s = screen.screen();
        // The two looks must never be on together.
        QVERIFY(!(s.lastSeconds && s.timeUp));
        seen += s.timeUp ? u'T' : s.lastSeconds ? u'L' : u'-';
    }
    QCOMPARE(seen, looks);
}

QTEST_GUILESS_MAIN(TestCountdown)
#include "tst_countdown.moc"
