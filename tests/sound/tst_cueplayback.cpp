// The cue player heard through a null sink of the test's own sound server:
// cues that follow each other within a second, the same cue again and
// different cues, are each heard whole; the outputs opened for them close.

#include "EffectCuePlayer.h"
#include "HallRecorder.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class tst_CuePlayback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cuesInQuickSuccessionAreAllHeard();

private:
    std::unique_ptr<HallRecorder> m_hall;
};

void tst_CuePlayback::initTestCase()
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

void tst_CuePlayback::cuesInQuickSuccessionAreAllHeard()
{
    EffectCuePlayer player;
    QString why;
    QVERIFY2(m_hall->startRecording(&why), qPrintable(why));
    QTest::qWait(300);
    // Gaps well under a second, yet wide enough for the recording to tell the cues apart.
    const std::pair<SoundCue, int> cues[] = { { SoundCue::FinalSecond, 600 }, { SoundCue::FinalSecond, 600 },
        { SoundCue::FirstPress, 800 }, { SoundCue::FinalSecond, 600 }, { SoundCue::FinalSecond, 600 },
        { SoundCue::TimeUp, 1000 }, { SoundCue::FirstPress, 1000 } };
    for (const auto &[cue, gapMs] : cues) {
        player.play(cue);
        QTest::qWait(gapMs);
    }
    const QList<HeardSound> heard = m_hall->stopRecording(&why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    qInfo().noquote() << describeSounds(heard);
    QVERIFY2(cueNames(heard) == u"tick tick press tick tick time up press"_s,
        qPrintable(describeSounds(heard) + u'\n' + m_hall->report()));

    // Each output closes a while after its sound.
    QVERIFY(player.openOutputs() > 0);
    QTRY_COMPARE_WITH_TIMEOUT(player.openOutputs(), 0, 10000);
}

QTEST_MAIN(tst_CuePlayback)
#include "tst_cueplayback.moc"
