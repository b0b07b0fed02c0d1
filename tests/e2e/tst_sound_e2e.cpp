// The hall's sound from the whole program: a 6-second 抢答题 counted down on
// the contest screen, recorded through a null sink of a sound server of the
// test's own. Each of the last five seconds ticks, then time up sounds.

#include "E2eHarness.h"
#include "HallRecorder.h"
#include "TempContest.h"

#include <QFile>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestSoundE2e : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everySecondOfTheCountdownIsHeard();

private:
    QString m_program;
};

void TestSoundE2e::initTestCase()
{
    const QStringList missing = E2eHarness::missingTools() + HallRecorder::missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(u"not installed: "_s + missing.join(u", "_s)));
    m_program = qEnvironmentVariable("QUIZHOST_PROGRAM");
    QVERIFY2(QFile::exists(m_program), "QUIZHOST_PROGRAM names no program");
}

// F2, Ctrl+C draws the 抢答题, Ctrl+X starts its 6 seconds: five ticks about a
// second apart, then time up. The sounds are counted and told apart by their
// length, not timed: a busy machine may run a tick late.
void TestSoundE2e::everySecondOfTheCountdownIsHeard()
{
    HallRecorder hall;
    QString why;
    if (!hall.startServer(&why))
        QSKIP(qPrintable(why));

    TempContest contest;
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    // Made after the folder, so it ends first: the program still has the database open.
    E2eHarness x;
    QVERIFY2(x.start(&why), qPrintable(why));
    contest.addQuestion(u"抢答题"_s, u"抢答第一题"_s, u"答案"_s, u"6"_s, u"10"_s);
    contest.writeSettings("[myset]\nq=28\na=28\n");

    // The program reaches this server only: the harness hands it this process's environment.
    for (const auto &[name, value] : hall.clientVariables())
        qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
    const QString copy = contest.filePath(u"quizhost"_s);
    QVERIFY(QFile::copy(m_program, copy));
    LineProcess *app = x.startProgram(copy, {}, contest.folder());
    QVERIFY(app);
    QVERIFY(!x.waitForWindow(u"^quizhost$"_s, E2eHarness::ByClass).isEmpty());

    QVERIFY2(hall.startRecording(&why), qPrintable(why));
    QVERIFY(x.key(u"F2"_s));
    QVERIFY(x.key(u"ctrl+c"_s));
    QTRY_COMPARE_WITH_TIMEOUT(contest.questions().value(0).drawnFlag, u"1"_s, 20000);
    QTest::qWait(1000); // the question up, the sounds loaded
    QVERIFY(x.key(u"ctrl+x"_s));
    QTest::qWait(12000); // 6 s and time up, and room for a late tick
    const QList<HeardSound> heard = hall.stopRecording(&why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY(app->isRunning());

    qInfo().noquote() << describeSounds(heard);
    const QString what = describeSounds(heard) + u'\n' + hall.report() + x.report();
    QVERIFY2(cueNames(heard) == u"tick tick tick tick tick time up"_s, qPrintable(what));
}

QTEST_GUILESS_MAIN(TestSoundE2e)
#include "tst_sound_e2e.moc"
