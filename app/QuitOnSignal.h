#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the program as its own Esc does when the session asks it to (SIGTERM
// at logout or shutdown, SIGHUP, SIGINT from a terminal): every window's
// event loop returns, the folder's lock goes and the database closes. A
// signal handler may do almost nothing, so it only writes a byte that the
// event loop reads.
class QuitOnSignal final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuitOnSignal)
public:
    explicit QuitOnSignal(QObject *parent = nullptr);
    ~QuitOnSignal() override;

private:
    void quit();

    QSocketNotifier *m_notifier = nullptr;
};
