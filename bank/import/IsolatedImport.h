#pragma once

#include "ImportedGrid.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

// Reads a workbook in a child process (the program's own --import-preview
// command) with limits on its memory and time. A reader that crashes, hangs
// or eats memory on a hostile file then takes only the child with it: the window stays responsive, gets the same message as for any
// unreadable file, and cancelling is ending the child.
class IsolatedImport final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IsolatedImport)
public:
    explicit IsolatedImport(QObject *parent = nullptr);
    ~IsolatedImport() override;

    // The program that runs the command; this program by default. Tests and
    // the benchmark point it at another build of the same command.
    static void setReaderProgram(const QString &program);
    static QString readerProgram();

    // Wall-clock time the child may take before it is ended (90 s).
    void setTimeLimit(int milliseconds);

    // Starts reading; exactly one of gridRead() or failed() follows, unless
    // cancel() comes first.
    void start(const QString &path);
    void cancel(); // ends the child; nothing is reported
    bool isRunning() const;

signals:
    void gridRead(const ImportedGrid &grid);
    void failed(const QString &message); // names the file and the reason

private:
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onOutput();
    void onTimeout();
    void fail(const QString &reason);

    QProcess m_process;
    QTimer m_deadline;
    QString m_path;
    QByteArray m_output;
    QString m_refusal; // set when the parent ended the child itself
};
