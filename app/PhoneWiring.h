#pragma once

#include "HostConsole.h"
#include "PhoneContestLink.h"
#include "PhoneServer.h"
#include "RemoteCommands.h"
#include "ServerPhones.h"

#include <memory>

class HostWindow;
class JoinScreenKey;
class MainWindow;

// The phones beside the contest, for one run: the server (started when
// font.ini [phones] on=1), the pages told the contest and the round, the
// presses into the buzzers, the remote's commands, "扫码加入" on F6, and the
// windows' view of it all. Made after the contest screen and before the
// host window, which finds it through PhoneControl::program().
class PhoneWiring final
{
    Q_DISABLE_COPY_MOVE(PhoneWiring)
public:
    explicit PhoneWiring(MainWindow &contest);
    ~PhoneWiring();

    void setHostWindow(HostWindow *host);
    PhoneServer &server() { return m_server; }

private:
    void startIfKept();

    MainWindow &m_contest;
    PhoneServer m_server;
    HostConsole m_console;
    PhoneContestLink m_link;
    ServerPhones m_phones;
    RemoteCommands m_commands;
    std::unique_ptr<JoinScreenKey> m_joinKey;
    QPointer<QWidget> m_host;
};
