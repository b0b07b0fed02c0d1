// The press arbiter as a table: bindings and a sequence of steps in, the
// winners, the order and the false starts out.

#include "BuzzerArbiter.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "5:38 6:38 *:40": device and key code per team; "*" is any device.
QList<BuzzerBinding> bindingsFrom(const QString &text)
{
    QList<BuzzerBinding> bindings;
    for (const QString &item : text.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(u':');
        // A binding's place in the list is its team number: in "5:38 5:39 5:40", key 39 on device
        // 5 is team 1.
        bindings.append({ parts[0] == u"*"_s ? BuzzerBinding::anyDevice : parts[0].toInt(), parts[1].toUInt() });
    }
    return bindings;
}

// Steps separated by ";": "ready", "idle", "arm T", "close T", "press DEVICE KEY T [mod]".
void run(BuzzerArbiter &arbiter, const QString &steps)
{
    for (const QString &step : steps.split(u';', Qt::SkipEmptyParts)) {
        // simplified() trims the spaces around each step, so " arm 100" splits into exactly two
        // words.
        const QStringList w = step.simplified().split(u' ');
        if (w[0] == u"ready"_s)
            arbiter.newQuestion(BuzzerArbiter::Phase::Ready);
        else if (w[0] == u"idle"_s)
            arbiter.newQuestion(BuzzerArbiter::Phase::Idle);
        else if (w[0] == u"arm"_s)
            arbiter.arm(w[1].toLongLong());
        else if (w[0] == u"close"_s)
            arbiter.close(w[1].toLongLong());
        else if (w[0] == u"press"_s)
            arbiter.press({ w[1].toInt(), w[2].toUInt(), w[3].toLongLong(), w.size() > 4 && w[4] == u"mod"_s });
        else
            qFatal("unknown step");
    }
}

QString entries(const QList<BuzzerArbiter::Entry> &list)
{
    QStringList out;
    for (const auto &e : list)
        out << u"%1@%2"_s.arg(e.team).arg(e.time);
    return out.join(u',');
}

// "win=0 order=0@250,1@287 false=2@100"
QString result(const BuzzerArbiter &arbiter)
{
    QStringList winners;
    for (int team : arbiter.winners())
        winners << QString::number(team);
    return u"win=%1 order=%2 false=%3"_s.arg(
        winners.join(u','), entries(arbiter.order()), entries(arbiter.falseStarts()));
}

} // namespace

class TestBuzzerArbiter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decides_data();
    void decides();
    void lockoutByMilliseconds();
    void verdicts();
};

void TestBuzzerArbiter::decides_data()
{
    QTest::addColumn<QString>("bindings");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("expected");

    // Three teams on device 5, with keys 38, 39 and 40 as teams 0, 1 and 2.
    const QString three = u"5:38 5:39 5:40"_s;
    QTest::newRow("idle ignores every press")
        << three << u"idle; press 5 38 10; press 5 39 20"_s << u"win= order= false="_s;
    QTest::newRow("first press wins, later ones follow")
        << three << u"ready; arm 100; press 5 39 250; press 5 38 287; press 5 40 400"_s
        << u"win=1 order=1@250,0@287,2@400 false="_s;
    // Presses arrive stamped 300, 290 and 295, but the order sorts by stamp, so team 2 at 290
    // wins.
    QTest::newRow("order by server time, not by arrival")
        << three << u"ready; arm 100; press 5 39 300; press 5 40 290; press 5 38 295"_s
        << u"win=2 order=2@290,0@295,1@300 false="_s;
    // Teams 0 and 2 both at 200 win together, and team 1 at 201 follows them.
    QTest::newRow("same millisecond is a tie")
        << three << u"ready; arm 100; press 5 38 200; press 5 40 200; press 5 39 201"_s
        << u"win=0,2 order=0@200,2@200,1@201 false="_s;
    // Team 1's false start at 50 also voids its press at 150, so team 0 at 160 wins alone.
    QTest::newRow("ready: a press is a false start and locks the team out for the question")
        << three << u"ready; press 5 39 50; arm 100; press 5 39 150; press 5 38 160"_s
        << u"win=0 order=0@160 false=1@50"_s;
    QTest::newRow("a press stamped before arming but seen after it is a false start")
        << three << u"ready; arm 100; press 5 38 99; press 5 39 120"_s << u"win=1 order=1@120 false=0@99"_s;
    // With close at 500, a press stamped 500 is dropped but one stamped 499 counts, even though it
    // arrives after the close.
    QTest::newRow("presses from the close on are ignored, earlier ones still count")
        << three << u"ready; arm 100; press 5 38 150; close 500; press 5 39 500; press 5 40 499"_s
        << u"win=0 order=0@150,2@499 false="_s;
    QTest::newRow("a repeated press keeps the team's first")
        << three << u"ready; arm 0; press 5 38 10; press 5 38 12"_s << u"win=0 order=0@10 false="_s;
    // A team with two buzzers (two phones): the one pressed first counts.
    QTest::newRow("a team's earlier press heard later")
        << three << u"ready; arm 0; press 5 38 10; press 5 38 5"_s << u"win=0 order=0@5 false="_s;
    // A press with a modifier held is dropped entirely: it is neither a false start nor a place in
    // the order.
    QTest::newRow("Ctrl, Alt or Super held: never a press")
        << three << u"ready; press 5 38 10 mod; arm 20; press 5 39 30 mod; press 5 40 40"_s
        << u"win=2 order=2@40 false="_s;
    QTest::newRow("unbound keys do nothing")
        << three << u"ready; press 5 41 10; arm 20; press 7 41 30"_s << u"win= order= false="_s;
    QTest::newRow("the same key on two devices is two teams")
        << u"5:38 6:38"_s << u"ready; arm 0; press 6 38 100; press 5 38 130"_s << u"win=1 order=1@100,0@130 false="_s;
    // Team 1 hears key 39 from device 9; key 38 from device 9 matches nothing, because team 0 is
    // bound to device 5.
    QTest::newRow("a team whose device is gone is heard by key code on any device")
        << u"5:38 *:39"_s << u"ready; arm 0; press 9 39 100; press 9 38 110"_s << u"win=1 order=1@100 false="_s;
    // Device 6 key 38 goes to team 1's exact binding even though team 0 is listed first; device 7
    // falls to team 0.
    QTest::newRow("own device first, then a team on any device")
        << u"*:38 6:38"_s << u"ready; arm 0; press 6 38 100; press 7 38 120"_s << u"win=1 order=1@100,0@120 false="_s;
    QTest::newRow("a press of unknown device matches by key code")
        << u"5:38"_s << u"ready; arm 0; press -1 38 100"_s << u"win=0 order=0@100 false="_s;
    QTest::newRow("a new question forgets everything")
        << three << u"ready; press 5 38 10; arm 20; press 5 39 30; ready; arm 100; press 5 38 110"_s
        << u"win=0 order=0@110 false="_s;
    // The second arm at 300 keeps the first arm time, so a press at 200 is still valid and not a
    // false start.
    QTest::newRow("arming again keeps the round")
        << three << u"ready; arm 100; press 5 38 150; arm 300; press 5 39 200"_s << u"win=0 order=0@150,1@200 false="_s;
    QTest::newRow("ready ended before arming: nothing counts")
        << three << u"ready; close 50; press 5 38 60"_s << u"win= order= false="_s;
}

void TestBuzzerArbiter::decides()
{
    QFETCH(QString, bindings);
    QFETCH(QString, steps);
    QFETCH(QString, expected);
    BuzzerArbiter arbiter;
    arbiter.setBindings(bindingsFrom(bindings));
    run(arbiter, steps);
    QCOMPARE(result(arbiter), expected);
}

void TestBuzzerArbiter::lockoutByMilliseconds()
{
    BuzzerArbiter arbiter;
    arbiter.setBindings(bindingsFrom(u"5:38 5:39"_s));
    arbiter.setLockout({ 500 });
    // Locked 1000..1499: a second press in that time is no new false start;
    // after it the team may press again, first as a false start, then validly.
    run(arbiter,
        u"ready; press 5 38 1000; press 5 38 1200; press 5 38 1600; arm 1700; press 5 38 1800; "
        "press 5 38 2200; press 5 39 2300"_s);
    // False start at 1000 locks team 0 until 1499, so 1200 is ignored; 1600 is a new false start
    // locking until 2099, so 1800 is ignored; 2200 is accepted.
    QCOMPARE(result(arbiter), u"win=0 order=0@2200,1@2300 false=0@1000,0@1600"_s);
}

void TestBuzzerArbiter::verdicts()
{
    BuzzerArbiter arbiter;
    arbiter.setBindings(bindingsFrom(u"5:38 5:39"_s));
    using V = BuzzerArbiter::Verdict;
    // Before any newQuestion, every press is ignored.
    QCOMPARE(arbiter.press({ 5, 38, 1, false }), V::Ignored);
    arbiter.newQuestion(BuzzerArbiter::Phase::Ready);
    QCOMPARE(arbiter.press({ 5, 38, 2, false }), V::FalseStart);
    QCOMPARE(arbiter.press({ 5, 38, 3, false }), V::LockedOut);
    // Key 40 is bound to no team, so it is not a buzzer even while ready.
    QCOMPARE(arbiter.press({ 5, 40, 3, false }), V::NotABuzzer);
    arbiter.arm(10);
    // A press with a modifier held is not a buzzer press, so team 1's later press at 12 is still
    // its first.
    QCOMPARE(arbiter.press({ 5, 39, 11, true }), V::NotABuzzer);
    QCOMPARE(arbiter.press({ 5, 39, 12, false }), V::Accepted);
    QCOMPARE(arbiter.press({ 5, 39, 13, false }), V::Repeat);
    // A team's other buzzer (a second phone) pressed earlier, heard later.
    QCOMPARE(arbiter.press({ .time = 11, .team = 1 }), V::Accepted);
    QCOMPARE(arbiter.order(), (QList<BuzzerArbiter::Entry> { { 1, 11 } }));
    arbiter.close(20);
    // After close at 20, a later press is ignored instead of joining the order.
    QCOMPARE(arbiter.press({ 5, 38, 21, false }), V::Ignored);
}

QTEST_GUILESS_MAIN(TestBuzzerArbiter)
#include "tst_buzzerarbiter.moc"
