/*
 * Runs a private PulseAudio server with a null sink named hall, records that sink's monitor with
 * parecord, and turns the recording into a list of heard sounds. startServer must succeed first:
 * it writes client.conf, starts pulseaudio, then polls pactl until the server answers and lists
 * the hall sink. startRecording then launches parecord on hall.monitor. stopRecording terminates
 * parecord, has sox convert the WAV to raw 16-bit mono at analysisRate, and passes the samples to
 * findSounds, which groups loud 10 ms frames into sounds. Every tool runs with toolEnvironment,
 * which points the PulseAudio paths into the one temporary folder, and process output is gathered
 * for report.
 */
#include "HallRecorder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cmath>
#include <cstring>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// What the recording is read at: plenty for counting cues, and small.
constexpr int analysisRate = 8000;
// A 10 ms frame is loud above this RMS (of full scale); a null sink's
// silence is exactly 0, the quietest cue's body about 0.2.
constexpr double loudRms = 0.01;
// At analysisRate this is 80 samples per frame; loudness is judged frame by frame, so starts and
// lengths come in steps of 10 ms.
constexpr double frameSeconds = 0.01;
// A loud frame starting at least this long after the previous loud frame ended opens a new sound;
// a shorter quiet spell stays inside the same sound.
constexpr double sameSoundGapSeconds = 0.2;

// Checks the condition before each deadline check, so it returns true as soon as the condition
// holds, and false only once the condition is still false after the deadline expired; it blocks
// the calling thread, sleeping 50 ms between checks.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// Whether it still runs, asked of the system now: no event loop runs while a test waits here.
bool isRunning(QProcess &process)
{
    // A zero timeout lets QProcess notice an exit that has already happened without blocking, so
    // state() no longer reports Running for it.
    process.waitForFinished(0);
    return process.state() == QProcess::Running;
}

QString output(QProcess &process)
{
    // Both the server and the recorder use MergedChannels, so this returns their standard output
    // and error together; reading consumes what it returns.
    return QString::fromLocal8Bit(process.readAll()); // both channels: they are merged
}

// Sends SIGTERM first and SIGKILL only if the process has not ended within 5 s, then frees it; a
// null pointer returns at once, so a second call does nothing.
void end(std::unique_ptr<QProcess> &process)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    process.reset();
}

} // namespace

// Worked lengths: 0.10 s gives "tick", 0.30 s gives "press", 0.60 s gives "time up".
QString cueName(const HeardSound &sound)
{
    if (sound.lengthSeconds < 0.15)
        return u"tick"_s;
    return sound.lengthSeconds < 0.35 ? u"press"_s : u"time up"_s;
}

// The names follow the order of sounds; an empty list gives an empty string.
QString cueNames(const QList<HeardSound> &sounds)
{
    QStringList names;
    for (const HeardSound &sound : sounds)
        names.append(cueName(sound));
    return names.join(u' ');
}

// For one sound at 1.2 s lasting 0.08 s the result is "heard 1: tick at 1.20 s (0.08 s long)".
QString describeSounds(const QList<HeardSound> &sounds)
{
    QStringList parts;
    for (const HeardSound &sound : sounds)
        parts.append(u"%1 at %2 s (%3 s long)"_s.arg(cueName(sound))
                         .arg(sound.startSeconds, 0, 'f', 2)
                         .arg(sound.lengthSeconds, 0, 'f', 2));
    return u"heard %1: "_s.arg(sounds.size()) + parts.join(u", "_s);
}

HallRecorder::HallRecorder() = default;

// The recorder is ended before the server it records from.
HallRecorder::~HallRecorder()
{
    end(m_recorder);
    end(m_server);
}

// Looks each of the four tools up on PATH; an empty list means all were found.
QStringList HallRecorder::missingTools()
{
    QStringList missing;
    for (const QString &tool : { u"pulseaudio"_s, u"pactl"_s, u"parecord"_s, u"sox"_s }) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing.append(tool);
    }
    return missing;
}

QString HallRecorder::socketPath() const
{
    // The socket the server is told to listen on in startServer; clients reach it through
    // PULSE_SERVER.
    return m_dir.filePath(u"run/pulse/native"_s);
}

QList<std::pair<QString, QString>> HallRecorder::clientVariables() const
{
    return {
        { u"PULSE_SERVER"_s, u"unix:"_s + socketPath() },
        { u"PULSE_COOKIE"_s, m_dir.filePath(u"cookie"_s) },
        { u"PULSE_CLIENTCONFIG"_s, m_dir.filePath(u"client.conf"_s) },
        { u"PULSE_RUNTIME_PATH"_s, m_dir.filePath(u"run/pulse"_s) },
        { u"XDG_RUNTIME_DIR"_s, m_dir.filePath(u"run"_s) },
    };
}

void HallRecorder::addClientVariables(QProcessEnvironment &environment) const
{
    for (const auto &[name, value] : clientVariables())
        environment.insert(name, value);
}

QProcessEnvironment HallRecorder::toolEnvironment() const
{
    // Starts from the caller's environment so PATH and the rest still reach the tools, then
    // replaces the PulseAudio, XDG and HOME locations with folders under the temporary folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    addClientVariables(environment);
    environment.insert(u"HOME"_s, m_dir.path());
    environment.insert(u"XDG_CONFIG_HOME"_s, m_dir.filePath(u"config"_s));
    environment.insert(u"PULSE_STATE_PATH"_s, m_dir.filePath(u"state"_s));
    // Neither the session bus nor the X server of whoever runs the tests.
    environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    environment.remove(u"DISPLAY"_s);
    return environment;
}

// Waits up to 10 s and kills pactl on timeout; true only for a normal exit with code 0. When text
// is given it receives standard output even when the call fails.
bool HallRecorder::pactl(const QStringList &arguments, QString *text) const
{
    QProcess process;
    process.setProcessEnvironment(toolEnvironment());
    process.start(u"pactl"_s, arguments);
    const bool done = process.waitForFinished(10000);
    if (!done)
        process.kill();
    if (text)
        *text = QString::fromLocal8Bit(process.readAllStandardOutput());
    return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool HallRecorder::startServer(QString *why)
{
    // Creates run/pulse in the temporary folder and limits run to its owner; if any of these steps
    // fails, why is set and nothing is started.
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(u"run/pulse"_s)
        || !QFile::setPermissions(
            m_dir.filePath(u"run"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        *why = u"no temporary folder for the sound server"_s;
        return false;
    }
    // Clients never start a server of their own.
    QFile clientConfig(m_dir.filePath(u"client.conf"_s));
    // PULSE_CLIENTCONFIG in clientVariables points at this file.
    if (!clientConfig.open(QIODevice::WriteOnly) || clientConfig.write("autospawn = no\n") < 0) {
        *why = u"cannot write client.conf"_s;
        return false;
    }
    clientConfig.close();

    m_server = std::make_unique<QProcess>();
    m_server->setProcessEnvironment(toolEnvironment());
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    // -n: none of the system's default modules, only these. A server left
    // behind by a test that was killed ends by itself two minutes after its
    // last client.
    m_server->start(u"pulseaudio"_s,
        { u"-n"_s, u"--daemonize=no"_s, u"--exit-idle-time=120"_s, u"--use-pid-file=no"_s, u"--system=no"_s,
            u"--realtime=no"_s, u"--high-priority=no"_s, u"--log-target=stderr"_s,
            u"--load=module-native-protocol-unix auth-anonymous=1 socket="_s + socketPath(),
            u"--load=module-null-sink sink_name=hall"_s, u"--load=module-always-sink"_s });
    // This only shows the program launched; whether it takes clients is checked next.
    if (!m_server->waitForStarted(10000)) {
        *why = u"pulseaudio does not start: "_s + m_server->errorString();
        m_server.reset();
        return false;
    }
    // Polls pactl info for up to 20 s, stopping early if the server exits; the trailing isRunning
    // turns an early exit into a failure.
    const bool ready
        = waitUntil([this] { return !isRunning(*m_server) || pactl({ u"info"_s }); }, 20000) && isRunning(*m_server);
    QString sinks;
    // The hall sink must also be listed, since the recording reads its monitor.
    if (!ready || !pactl({ u"list"_s, u"short"_s, u"sinks"_s }, &sinks) || !sinks.contains(u"hall"_s)) {
        // A short wait lets the ended server's last output reach the message.
        m_server->waitForFinished(100);
        *why = u"pulseaudio does not run here: "_s + output(*m_server).trimmed();
        end(m_server);
        return false;
    }
    return true;
}

bool HallRecorder::startRecording(QString *why)
{
    const QString file = m_dir.filePath(u"hall.wav"_s);
    // A file left by an earlier recording would already be past the size checked below and pass
    // that check at once.
    QFile::remove(file);
    m_recorder = std::make_unique<QProcess>();
    m_recorder->setProcessEnvironment(toolEnvironment());
    m_recorder->setProcessChannelMode(QProcess::MergedChannels);
    // A short latency: the null sink then renders in small blocks, in step
    // with the clock, as a sound card would.
    m_recorder->start(
        u"parecord"_s, { u"--device=hall.monitor"_s, u"--latency-msec=20"_s, u"--file-format=wav"_s, file });
    // On failure m_recorder stays set, so stopRecording or the destructor still ends it.
    if (!m_recorder->waitForStarted(10000)) {
        *why = u"parecord does not start"_s;
        return false;
    }
    // Running once it has written more than the header.
    if (!waitUntil([&] { return QFileInfo(file).size() > 4096 || !isRunning(*m_recorder); }, 10000)
        || !isRunning(*m_recorder)) {
        *why = u"parecord records nothing: "_s + output(*m_recorder);
        return false;
    }
    return true;
}

QList<HeardSound> HallRecorder::stopRecording(QString *why)
{
    // m_recorder exists only after startRecording and until the previous stopRecording.
    if (!m_recorder) {
        *why = u"nothing recorded"_s;
        return {};
    }
    // SIGTERM: parecord completes the file's header before it ends.
    m_recorder->terminate();
    // If parecord outlives the wait it is killed and no sounds are returned.
    if (!m_recorder->waitForFinished(10000)) {
        *why = u"parecord does not end"_s;
        end(m_recorder);
        return {};
    }
    // The output goes into m_log for report; freeing the process lets a later startRecording start
    // afresh.
    m_log += u"parecord: "_s + output(*m_recorder);
    m_recorder.reset();

    QProcess sox;
    // sox gets the inherited environment rather than toolEnvironment; it mixes to one channel,
    // resamples to analysisRate and writes raw signed 16-bit samples to standard output.
    sox.start(u"sox"_s,
        { m_dir.filePath(u"hall.wav"_s), u"-t"_s, u"raw"_s, u"-e"_s, u"signed-integer"_s, u"-b"_s, u"16"_s, u"-c"_s,
            u"1"_s, u"-r"_s, QString::number(analysisRate), u"-"_s });
    // On timeout or a nonzero exit code, sox's standard error becomes why.
    if (!sox.waitForFinished(60000) || sox.exitCode() != 0) {
        *why = u"sox cannot read the recording: "_s + QString::fromLocal8Bit(sox.readAllStandardError());
        return {};
    }
    const QByteArray raw = sox.readAllStandardOutput();
    // Samples are read as qint16 in host byte order; an odd trailing byte is dropped by the
    // division. For example 16000 bytes give 8000 samples, logged as 1 s.
    QList<qint16> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.constData(), std::size_t(samples.size()) * 2);
    m_log += u"recorded %1 s\n"_s.arg(double(samples.size()) / analysisRate);
    return findSounds(samples, analysisRate);
}

QList<HeardSound> HallRecorder::findSounds(const QList<qint16> &samples, int sampleRate)
{
    // At 8000 Hz a frame is 80 samples; qMax keeps at least one sample at very low rates. Samples
    // after the last whole frame are never examined.
    const qsizetype frame = qMax(1, qRound(sampleRate * frameSeconds));
    QList<HeardSound> sounds;
    double lastLoudEnd = -1;
    for (qsizetype at = 0; at + frame <= samples.size(); at += frame) {
        double sum = 0;
        for (qsizetype i = at; i < at + frame; ++i)
            sum += double(samples[i]) * samples[i];
        // RMS as a fraction of full scale: a frame of constant amplitude 328 gives about 0.010 and
        // counts as loud, while digital silence gives 0.
        if (std::sqrt(sum / double(frame)) / 32768.0 < loudRms)
            continue;
        const double start = double(at) / sampleRate;
        const double endTime = double(at + frame) / sampleRate;
        // Example: a sound from 1.00 s whose last loud frame ended at 1.08 s; a loud frame at 1.20
        // s is 0.12 s later, under 0.2, so it extends that sound to 0.21 s, whereas one at 1.30 s
        // would start a new sound.
        if (sounds.isEmpty() || start - lastLoudEnd >= sameSoundGapSeconds)
            sounds.append({ start, 0 });
        // Length runs from the sound's first loud frame to the end of its latest one, so quiet
        // frames inside a sound are counted in it.
        sounds.last().lengthSeconds = endTime - sounds.last().startSeconds;
        lastLoudEnd = endTime;
    }
    return sounds;
}

QString HallRecorder::report() const
{
    // m_log holds parecord's output and each recording's duration; the server's output is read
    // now, and reading consumes it, so a second call shows only newer output.
    QString text = m_log;
    if (m_server)
        text += u"pulseaudio: "_s + QString::fromLocal8Bit(m_server->readAll());
    return text;
}
