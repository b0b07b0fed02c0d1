// A phone's clock against the program's: the offset comes from the fastest
// exchanges, so a slow or lopsided one does not pull it away.

#include "PhoneClock.h"

#include <QTest>

Q_DECLARE_METATYPE(PhoneClock::Sample)

class TestPhoneClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offset_data();
    void offset();
    void refusesNonsense_data();
    void refusesNonsense();
    void keepsTheLatestSamples();
};

namespace {

// An exchange with a phone whose clock runs `skew` ms behind the program's:
// the ping takes `up` ms, the pong `down` ms, sent at phone time `at`.
PhoneClock::Sample exchange(double at, double skew, double up, double down)
{
    return { at, qint64(at + skew + up), at + up + down };
}

} // namespace

void TestPhoneClock::offset_data()
{
    QTest::addColumn<QList<PhoneClock::Sample>>("samples");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");

    QTest::newRow("one symmetric exchange") << QList { exchange(100, 5000, 10, 10) } << 5000.0 << 0.5;
    QTest::newRow("negative offset") << QList { exchange(900000, -850000, 3, 3) } << -850000.0 << 0.5;
    // The fastest exchanges are nearly symmetric; the slow ones queued on one
    // leg and would put the offset tens of milliseconds off.
    QTest::newRow("slow lopsided exchanges outvoted") << QList { exchange(100, 2000, 150, 5), exchange(300, 2000, 4, 4),
        exchange(500, 2000, 5, 5), exchange(700, 2000, 6, 6), exchange(900, 2000, 5, 120),
        exchange(1100, 2000, 200, 10) } << 2000.0 << 1.0;
    QTest::newRow("all slow, one leg slower")
        << QList { exchange(0, 100, 60, 20), exchange(50, 100, 60, 20) } << 120.0 << 0.5;
    QTest::newRow("no samples") << QList<PhoneClock::Sample> {} << 0.0 << 0.0;
}

void TestPhoneClock::offset()
{
    QFETCH(QList<PhoneClock::Sample>, samples);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    PhoneClock clock;
    for (const PhoneClock::Sample &s : samples)
        QVERIFY(clock.add(s));
    QVERIFY2(qAbs(clock.offset() - expected) <= tolerance, qPrintable(QString::number(clock.offset())));
    QCOMPARE(clock.toProgram(1000).has_value(), !samples.isEmpty());
}

void TestPhoneClock::refusesNonsense_data()
{
    QTest::addColumn<PhoneClock::Sample>("sample");
    QTest::newRow("answer before the ask") << PhoneClock::Sample { 100, 5, 90 };
    QTest::newRow("round trip of minutes") << PhoneClock::Sample { 100, 5, 100 + 120000 };
    QTest::newRow("not a number") << PhoneClock::Sample { qQNaN(), 5, 100 };
}

void TestPhoneClock::refusesNonsense()
{
    QFETCH(PhoneClock::Sample, sample);
    PhoneClock clock;
    QVERIFY(clock.add(exchange(0, 700, 5, 5)));
    QVERIFY(!clock.add(sample));
    QCOMPARE(clock.sampleCount(), 1);
    QCOMPARE(clock.toProgram(10), 710);
}

// A phone that moved to a worse network: the old fast samples leave, and the
// round trip the server waits for follows the new one.
void TestPhoneClock::keepsTheLatestSamples()
{
    PhoneClock clock;
    for (int i = 0; i < 5; ++i)
        clock.add(exchange(i * 100.0, 0, 2, 2));
    for (int i = 0; i < PhoneClock::keptSamples; ++i)
        clock.add(exchange(1000 + i * 100.0, 300, 40, 40));
    QCOMPARE(clock.sampleCount(), PhoneClock::keptSamples);
    QVERIFY(qAbs(clock.offset() - 300) < 1);
    QCOMPARE(clock.slowestRoundTrip(), 80.0);
    QCOMPARE(clock.latestRoundTrip(), 80.0);
}

QTEST_GUILESS_MAIN(TestPhoneClock)
#include "tst_phoneclock.moc"
