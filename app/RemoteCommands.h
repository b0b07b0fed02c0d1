#pragma once

#include "RemoteCommand.h"

#include <QPointer>

class HostConsole;
class MainWindow;
class QWidget;

// The quiz master's phone steers the contest as the hotkeys and the host
// window's buttons do, through the same commands, so the contest record and
// undo see every step. A message a command raises opens over the host
// window when there is one, as for its buttons.
class RemoteCommands final
{
    Q_DISABLE_COPY_MOVE(RemoteCommands)
public:
    // console: for the scores, as the host window's "+30" and "−30".
    RemoteCommands(MainWindow &contest, HostConsole &console);

    void setMessageOwner(QWidget *window);
    void run(const RemoteCommand &command);

private:
    void changeScore(int team, bool add);

    MainWindow &m_contest;
    HostConsole &m_console;
    QPointer<QWidget> m_messageOwner;
};
