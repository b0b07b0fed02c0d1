#pragma once

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// What a recording of the hall holds: one entry per sound, in order. Sounds
// less than a fifth of a second apart are one.
struct HeardSound
{
    double startSeconds = 0;
    double lengthSeconds = 0;
};

// Which of the program's cues a sound is, told by its length (the tick is
// 80 ms long, the first press 370 ms, time up 600 ms): "tick", "press",
// "time up".
QString cueName(const HeardSound &sound);
// The cues' names in order, blank-separated: "tick tick time up".
QString cueNames(const QList<HeardSound> &sounds);
// Each sound with its name, start and length, for a failure message.
QString describeSounds(const QList<HeardSound> &sounds);

// A sound server of its own with one null sink, "hall", and a recording of
// everything played to it. The server, its sockets, cookie and settings live
// in a temporary folder (its own XDG_RUNTIME_DIR, PULSE_RUNTIME_PATH and
// HOME), so no other sound server, session bus or user setting is touched.
// Everything started here ends when the recorder is destroyed.
//
//   HallRecorder hall;
//   QString why;
//   if (!hall.startServer(&why)) QSKIP(...);
//   ... start the client with hall.clientEnvironment() ...
//   QVERIFY2(hall.startRecording(&why), qPrintable(why));
//   ... the client plays ...
//   const QList<HeardSound> heard = hall.stopRecording(&why);
class HallRecorder final
{
    Q_DISABLE_COPY_MOVE(HallRecorder)
public:
    HallRecorder();
    ~HallRecorder();

    // The tools that are not installed (scripts/install-deps.sh --tests installs them).
    static QStringList missingTools();

    // Starts the server and waits until it takes clients; false (and why)
    // when it cannot run here.
    bool startServer(QString *why);
    // The variables a client of this server needs: its address, a cookie and a
    // runtime folder of this recorder's, no server of its own started.
    QList<std::pair<QString, QString>> clientVariables() const;
    void addClientVariables(QProcessEnvironment &environment) const;

    // Records the null sink from now on; waits until the recording runs.
    bool startRecording(QString *why);
    // Ends the recording and finds the sounds in it.
    QList<HeardSound> stopRecording(QString *why);

    // The sounds in 16-bit mono samples: loud stretches, each starting at least
    // 0.2 s after the one before ended.
    static QList<HeardSound> findSounds(const QList<qint16> &samples, int sampleRate);

    QString report() const;

private:
    QProcessEnvironment toolEnvironment() const;
    bool pactl(const QStringList &arguments, QString *output = nullptr) const;
    QString socketPath() const;

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_recorder;
    QString m_log;
};
