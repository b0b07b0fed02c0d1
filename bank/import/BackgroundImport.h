#pragma once

#include "ImportedGrid.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

// Reads a workbook for the bank editor in a process of its own, the program
// run as its import child (ImportChild), so that a workbook that makes a
// reader crash, run out of memory or run forever costs that process only:
// the contest, the grid and its unsaved rows go on. The window stays
// responsive meanwhile; the child is killed when it takes too long or the
// import is cancelled.
class BackgroundImport final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BackgroundImport)
public:
    // Wall-clock time a read may take before its child is killed.
    static constexpr int timeLimitMs = 30'000;
    // As much as the readers may keep of a workbook: a child that writes
    // more is stopped before its grid fills the contest's memory.
    static constexpr qsizetype outputLimit = qsizetype(256) << 20;

    explicit BackgroundImport(QObject *parent = nullptr);
    ~BackgroundImport() override;

    // Starts reading; exactly one of gridRead() or failed() follows, unless
    // cancel() comes first.
    void start(const QString &path);
    // Kills the child at once; nothing is reported.
    void cancel();
    bool isRunning() const { return m_child != nullptr; }

    // Test seams: the child run instead of the program itself (the file is
    // appended to the arguments; an empty program restores the default), and
    // the time limit (0 restores the default).
    static void setChildForTesting(const QString &program, const QStringList &arguments);
    static void setTimeLimitForTesting(int milliseconds);

signals:
    void gridRead(const ImportedGrid &grid);
    void failed(const QString &message); // names the file and the reason

private:
    void readOutput();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);
    void stopChild();
    void fail(const QString &reason);

    QProcess *m_child = nullptr; // the read whose result is wanted
    QTimer m_timeLimit;
    QString m_path;
    QByteArray m_output;
};
