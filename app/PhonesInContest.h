#pragma once

#include <QObject>

#include <memory>

class ContestApp;
class HostConsole;
class PhoneContestLink;
class PhoneServer;

// The phones beside a running contest: the server, started at once when
// font.ini [phones] says on=1, and its link to the contest's commands, the
// buzzers and what the host window shows (its console, or one of its own
// without a host window). The link and that console are made when the server
// first listens: a contest without phones reads nothing for them.
class PhonesInContest final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhonesInContest)
public:
    explicit PhonesInContest(ContestApp &contest);
    ~PhonesInContest() override;

    PhoneServer &server() { return *m_server; }

private:
    void linkContest();
    void reportStart(bool started);

    ContestApp &m_contest;
    // The link and the console go before the server they hold on to.
    std::unique_ptr<PhoneServer> m_server;
    std::unique_ptr<HostConsole> m_ownConsole; // without a host window
    std::unique_ptr<PhoneContestLink> m_link;
};
