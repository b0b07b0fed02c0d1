// The hall's cues: which cue each countdown step calls for, and the real
// player with no audio device, which must play nowhere and change nothing,
// loaded from the program's sound part as the contest screen does.

#include "CountdownCues.h"
#include "EffectCuePlayer.h"
#include "PartCuePlayer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::optional<SoundCue>)

class tst_ContestSounds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countdownCues_data();
    void countdownCues();
    void playsNowhereWithoutAnAudioDevice();
    void loadsTheSoundPartOnce();
    void staysSilentWithoutTheSoundPart();
};

void tst_ContestSounds::countdownCues_data()
{
    QTest::addColumn<bool>("wasRunning");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<std::optional<SoundCue>>("cue");
    const std::optional<SoundCue> none;
    QTest::newRow("30 to 29: silent") << true << u"30"_s << u"29"_s << none;
    QTest::newRow("6 to 5: final second") << true << u"6"_s << u"5"_s << std::optional(SoundCue::FinalSecond);
    QTest::newRow("2 to 1: final second") << true << u"2"_s << u"1"_s << std::optional(SoundCue::FinalSecond);
    QTest::newRow("1 to 0: time up") << true << u"1"_s << u"0"_s << std::optional(SoundCue::TimeUp);
    QTest::newRow("0.5 to 0: time up") << true << u"0.5"_s << u"0"_s << std::optional(SoundCue::TimeUp);
    QTest::newRow("standing still: silent") << false << u"6"_s << u"5"_s << none;
    QTest::newRow("held by a press: silent") << true << u"4"_s << u"4"_s << none;
    QTest::newRow("a draw of a 5 s question: silent") << true << u"20"_s << u"5"_s << none;
    QTest::newRow("a type command: silent") << true << u"12"_s << u"0"_s << none;
    QTest::newRow("below zero: silent") << true << u"-1"_s << u"-2"_s << none;
}

void tst_ContestSounds::countdownCues()
{
    QFETCH(bool, wasRunning);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(std::optional<SoundCue>, cue);
    QCOMPARE(countdownCue(wasRunning, before, after), cue);
}

void tst_ContestSounds::playsNowhereWithoutAnAudioDevice()
{
    // The test runs with no sound server and no sound card: the null sink.
    qInfo() << "audio outputs:" << QMediaDevices::audioOutputs().size();
    EffectCuePlayer player;
    for (SoundCue cue : { SoundCue::FirstPress, SoundCue::FinalSecond, SoundCue::TimeUp, SoundCue::FirstPress })
        player.play(cue);
    QTest::qWait(300);
}

void tst_ContestSounds::loadsTheSoundPartOnce()
{
    PartCuePlayer player(QByteArrayLiteral(QUIZHOST_SOUND_PART));
    QVERIFY(!player.loaded());
    player.prepare();
    QVERIFY(player.loaded());
    player.prepare();
    for (SoundCue cue : { SoundCue::FirstPress, SoundCue::TimeUp })
        player.play(cue);
    QTest::qWait(300);
    QVERIFY(player.loaded());
}

void tst_ContestSounds::staysSilentWithoutTheSoundPart()
{
    PartCuePlayer player("/nonexistent/libquizhost-sound.so");
    player.play(SoundCue::FirstPress);
    QVERIFY(!player.loaded());
}

QTEST_MAIN(tst_ContestSounds)
#include "tst_contestsounds.moc"
