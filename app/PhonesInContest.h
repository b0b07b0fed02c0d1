#pragma once

#include <QObject>

#include <memory>

class HostConsole;
class HostWindow;
class MainWindow;
class PhoneContestLink;
class PhoneServer;

// The phones beside a running contest: the server, started at once when
// font.ini [phones] says on=1, and its link to the contest screen, the
// buzzers and the scores (the host window's console where there is one).
class PhonesInContest final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhonesInContest)
public:
    PhonesInContest(MainWindow &window, HostWindow *host);
    ~PhonesInContest() override;

    PhoneServer &server() { return *m_server; }

private:
    MainWindow &m_window;
    std::unique_ptr<HostConsole> m_ownConsole; // without a host window
    std::unique_ptr<PhoneServer> m_server;
    std::unique_ptr<PhoneContestLink> m_link;
};
