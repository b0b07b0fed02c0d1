// The cue player heard through a null sink of the test's own sound server:
// a countdown's ticks a second apart, and different cues within a second of
// each other, are each heard; the outputs opened for them close.

#include "EffectCuePlayer.h"
#include "HallRecorder.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// A cue, then the wait before the next one.
using CueSequence = QList<std::pair<SoundCue, int>>;
Q_DECLARE_METATYPE(CueSequence)

class TestCuePlayback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyCueIsHeard_data();
    void everyCueIsHeard();

private:
    std::unique_ptr<HallRecorder> m_hall;
};

void TestCuePlayback::initTestCase()
{
    if (!HallRecorder::missingTools().isEmpty())
        QSKIP(qPrintable(u"not installed: "_s + HallRecorder::missingTools().join(u", "_s)));
    m_hall = std::make_unique<HallRecorder>();
    QString why;
    if (!m_hall->startServer(&why))
        QSKIP(qPrintable(why));
    // Before the first use of the audio system, which reads them once.
    for (const auto &[name, value] : m_hall->clientVariables())
        qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
}

void TestCuePlayback::everyCueIsHeard_data()
{
    QTest::addColumn<CueSequence>("cues");
    QTest::addColumn<QString>("heard");
    constexpr SoundCue tick = SoundCue::FinalSecond;
    // The same sound again while the one before may still be winding down in the sound server.
    const CueSequence countdown { { tick, 1000 }, { tick, 1000 }, { tick, 1000 }, { tick, 1000 }, { tick, 1000 },
        { SoundCue::TimeUp, 1000 } };
    QTest::newRow("the last five seconds") << countdown << u"tick tick tick tick tick time up"_s;
    // Gaps well under a second, yet wide enough for the recording to tell the cues apart.
    const CueSequence quick { { tick, 600 }, { tick, 600 }, { SoundCue::FirstPress, 800 }, { tick, 600 }, { tick, 600 },
        { SoundCue::TimeUp, 1000 }, { SoundCue::FirstPress, 1000 } };
    QTest::newRow("within a second") << quick << u"tick tick press tick tick time up press"_s;
}

void TestCuePlayback::everyCueIsHeard()
{
    QFETCH(CueSequence, cues);
    QFETCH(QString, heard);
    EffectCuePlayer player;
    QString why;
    QVERIFY2(m_hall->startRecording(&why), qPrintable(why));
    QTest::qWait(300);
    for (const auto &[cue, gapMs] : cues) {
        player.play(cue);
        QTest::qWait(gapMs);
    }
    const QList<HeardSound> sounds = m_hall->stopRecording(&why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    qInfo().noquote() << describeSounds(sounds);
    QVERIFY2(cueNames(sounds) == heard, qPrintable(describeSounds(sounds) + u'\n' + m_hall->report()));

    // Each output closes a while after its sound.
    QVERIFY(player.openOutputs() > 0);
    QTRY_COMPARE_WITH_TIMEOUT(player.openOutputs(), 0, 10000);
}

QTEST_MAIN(TestCuePlayback)
#include "tst_cueplayback.moc"
