// The hall's cues: which cue each countdown step calls for, the WAV files
// they are read from, and the real player with no audio device, which must
// play nowhere and change nothing.

#include "CountdownCues.h"
#include "EffectCuePlayer.h"
#include "WavSound.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

// Lets QTest data columns and QFETCH carry an optional cue, where an empty optional means no cue.
Q_DECLARE_METATYPE(std::optional<SoundCue>)

namespace {

// The id must be four bytes, since bytes 4 to 7 receive the little-endian claimed size; an odd
// body gets one zero pad byte. chunk("LIST", "abc") is 12 bytes claiming 3. A claimed size other
// than the body's length builds truncated data.
QByteArray chunk(const QByteArray &id, const QByteArray &body, quint32 claimedSize)
{
    QByteArray bytes = id;
    bytes.resize(8);
    qToLittleEndian<quint32>(claimedSize, bytes.data() + 4);
    return bytes + body + (body.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}

QByteArray chunk(const QByteArray &id, const QByteArray &body)
{
    return chunk(id, body, quint32(body.size()));
}

// Fills the 16-byte PCM format body: encoding, channels, rate, byte rate, frame size and bits. For
// 2 channels of 16 bits at 22050 Hz the frame is 4 bytes and the byte rate 88200.
QByteArray fmtChunk(quint16 encoding, quint16 channels, quint32 rate, quint16 bits)
{
    QByteArray body(16, '\0');
    const quint16 frame = quint16(channels * bits / 8);
    qToLittleEndian<quint16>(encoding, body.data());
    qToLittleEndian<quint16>(channels, body.data() + 2);
    qToLittleEndian<quint32>(rate, body.data() + 4);
    qToLittleEndian<quint32>(rate * frame, body.data() + 8);
    qToLittleEndian<quint16>(frame, body.data() + 12);
    qToLittleEndian<quint16>(bits, body.data() + 14);
    return chunk("fmt ", body);
}

// The RIFF size covers the form tag plus all chunks, computed by chunk from its body.
QByteArray riff(const QByteArray &chunks, const QByteArray &form = "WAVE")
{
    return chunk("RIFF", form + chunks);
}

} // namespace

class TestContestSounds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countdownCues_data();
    void countdownCues();
    void readsWavSounds_data();
    void readsWavSounds();
    void playsNowhereWithoutAnAudioDevice();
};

void TestContestSounds::countdownCues_data()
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
    // A fractional value reaching 0 still expects time up.
    QTest::newRow("0.5 to 0: time up") << true << u"0.5"_s << u"0"_s << std::optional(SoundCue::TimeUp);
    // The same 6 to 5 step that cues a final second while running expects silence when the clock
    // was not running.
    QTest::newRow("standing still: silent") << false << u"6"_s << u"5"_s << none;
    QTest::newRow("held by a press: silent") << true << u"4"_s << u"4"_s << none;
    // These rows expect jumps of more than a second, such as 20 to 5 or 12 to 0, to stay silent,
    // though 1 to 0 calls for time up.
    QTest::newRow("a draw of a 5 s question: silent") << true << u"20"_s << u"5"_s << none;
    QTest::newRow("a type command: silent") << true << u"12"_s << u"0"_s << none;
    QTest::newRow("below zero: silent") << true << u"-1"_s << u"-2"_s << none;
}

void TestContestSounds::countdownCues()
{
    QFETCH(bool, wasRunning);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(std::optional<SoundCue>, cue);
    // countdownCue gets the running flag and both values as text; an empty optional means no cue.
    QCOMPARE(countdownCue(wasRunning, before, after), cue);
}

void TestContestSounds::readsWavSounds_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("channels"); // 0: refused
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<QByteArray>("samples");
    QFile tick(u":/sounds/final-second.wav"_s);
    QVERIFY(tick.open(QIODevice::ReadOnly));
    const QByteArray tickBytes = tick.readAll();
    // The expected samples are a fixed count of the file's trailing bytes, so the row checks that
    // the samples run to the file's end.
    QTest::newRow("the tick") << tickBytes << 1 << 44100 << tickBytes.right(3528 * 2);

    const QByteArray pcm = QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    const QByteArray stereo = fmtChunk(1, 2, 22050, 16);
    // The LIST body is three bytes, so a pad byte follows that the reader must skip to reach fmt
    // and data; the 8 bytes are two 4-byte stereo frames.
    QTest::newRow("stereo after an odd-sized chunk")
        << riff(chunk("LIST", "abc") + stereo + chunk("data", pcm)) << 2 << 22050 << pcm;
    // The data chunk claims 4000 bytes but holds 6, one whole 4-byte frame plus 2, so only the
    // first 4 bytes are expected.
    QTest::newRow("data cut short: whole frames kept")
        << riff(stereo + chunk("data", pcm.left(6), 4000)) << 2 << 22050 << pcm.left(4);
    // One 8-bit channel makes a 1-byte frame, so all 8 bytes are kept.
    QTest::newRow("8-bit mono") << riff(fmtChunk(1, 1, 8000, 8) + chunk("data", pcm)) << 1 << 8000 << pcm;

    const QByteArray refused;
    QTest::newRow("empty") << QByteArray() << 0 << 0 << refused;
    // Only the first four bytes differ from the real tick, so the RIFF tag alone decides the
    // refusal.
    QTest::newRow("not RIFF") << QByteArray("RIFX").append(tickBytes.mid(4)) << 0 << 0 << refused;
    QTest::newRow("RIFF but not WAVE") << riff(stereo + chunk("data", pcm), "AVI ") << 0 << 0 << refused;
    QTest::newRow("floating point") << riff(fmtChunk(3, 1, 44100, 32) + chunk("data", pcm)) << 0 << 0 << refused;
    QTest::newRow("24-bit") << riff(fmtChunk(1, 1, 44100, 24) + chunk("data", pcm)) << 0 << 0 << refused;
    QTest::newRow("no channels") << riff(fmtChunk(1, 0, 44100, 16) + chunk("data", pcm)) << 0 << 0 << refused;
    // Chunk order matters: data met before any fmt is refused.
    QTest::newRow("data before its format") << riff(chunk("data", pcm) + stereo) << 0 << 0 << refused;
    // Three bytes are less than one 4-byte stereo frame.
    QTest::newRow("no whole frame") << riff(stereo + chunk("data", pcm.left(3))) << 0 << 0 << refused;
    QTest::newRow("header only") << tickBytes.left(40) << 0 << 0 << refused;
}

void TestContestSounds::readsWavSounds()
{
    QFETCH(QByteArray, file);
    QFETCH(int, channels);
    QFETCH(int, sampleRate);
    QFETCH(QByteArray, samples);
    const std::optional<WavSound> sound = readWavSound(file);
    // Presence is compared first, so a refused row returns before any format field is read.
    QCOMPARE(sound.has_value(), channels > 0);
    if (!sound)
        return;
    QCOMPARE(sound->format.channelCount(), channels);
    QCOMPARE(sound->format.sampleRate(), sampleRate);
    QCOMPARE(sound->samples, samples);
}

void TestContestSounds::playsNowhereWithoutAnAudioDevice()
{
    // The test runs with no sound server and no sound card.
    QVERIFY(QMediaDevices::audioOutputs().isEmpty());
    EffectCuePlayer player;
    // Four plays are asked for back to back, FirstPress twice, with no wait between them.
    for (SoundCue cue : { SoundCue::FirstPress, SoundCue::FinalSecond, SoundCue::TimeUp, SoundCue::FirstPress })
        player.play(cue);
    // Checked straight after the plays: with no device, none may leave an output open.
    QCOMPARE(player.openOutputs(), 0);
    // Processes events for 300 ms before the player goes out of scope, so anything the plays
    // queued on the event loop runs within the test.
    QTest::qWait(300);
}

QTEST_MAIN(TestContestSounds)
#include "tst_contestsounds.moc"
