#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

// A child process whose standard output is read line by line, with bounded
// waits for a line to appear. It is ended when destroyed, and it is killed by
// the system if the test process dies first.
class LineProcess final : public QObject
{
    Q_DISABLE_COPY_MOVE(LineProcess)
public:
    explicit LineProcess(const QString &name, QObject *parent = nullptr);
    ~LineProcess() override;

    QString name() const { return m_name; }

    // A pattern for exactly this line, as lines are read (trimmed): exactLine(u"抢答胜者 甲"_s).
    static QRegularExpression exactLine(const QString &text);
    // The line "name text", or "name" alone when text is empty.
    static QRegularExpression exactLine(const QString &name, const QString &text);

    bool start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
        const QString &workingDirectory = {});

    QStringList lines() const { return m_lines; }
    // What it has written to its error output so far.
    QString errorOutput() const { return QString::fromUtf8(m_errorOutput); }
    // Index of the first line at or after `from` that matches, or -1.
    int indexOf(const QRegularExpression &pattern, int from = 0) const;
    int count(const QRegularExpression &pattern) const;
    // Waits until such a line has arrived; its index, or -1 after the timeout or when the process ended first.
    int waitForLine(const QRegularExpression &pattern, int timeoutMs = 20000, int from = 0);
    // Waits until at least n lines match; false after the timeout.
    bool waitForCount(const QRegularExpression &pattern, int n, int timeoutMs = 20000);
    // The first capture of the first matching line, or an empty text.
    QString captured(const QRegularExpression &pattern, int from = 0) const;

    void write(const QByteArray &data);
    void closeInput();

    bool isRunning() const;
    bool waitForExit(int timeoutMs = 20000);
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    qint64 processId() const { return m_process.processId(); }
    // Terminates, then kills what is still running after a grace period.
    void stop();

    // What the process wrote to its error output, and its last lines, for failure reports.
    QString report() const;

private:
    void readOutput();

    QString m_name;
    QProcess m_process;
    QStringList m_lines;
    QByteArray m_partialLine;
    QByteArray m_errorOutput;
};
