#pragma once

#include "Outcome.h"
#include "RemoteCommand.h"

#include <QObject>
#include <QTimer>

#include <functional>

class BuzzerBoard;
class ContestCommands;
class HostConsole;
class PhoneServer;

// The contest and the phones: each team's pages are told their state in the
// round, the remote is told the contest as the host window shows it, phone
// presses go to the buzzers' one arbiter in its own time base, and the
// verdict waits for the slowest connected phone.
class PhoneContestLink final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhoneContestLink)
public:
    // The program's steady clock in milliseconds, the phones' program time.
    using Now = std::function<qint64()>;

    // The remote's commands go to commands; what the pages show is read from
    // console (the host window's view of the contest) and board.
    PhoneContestLink(PhoneServer &server, ContestCommands &commands, const HostConsole &console, BuzzerBoard &board,
        Now steadyNow = {}, QObject *parent = nullptr);

    // The remote's commands run here, as the contest's own commands.
    void run(const RemoteCommand &command);

    // Sends what the pages show now; done by itself on every change.
    void push();

Q_SIGNALS:
    // A remote command failed, in Chinese (a score that could not be stored).
    void commandFailed(const QString &why);

private:
    void press(int team, qint64 programTime);
    void schedulePush();
    void pushTeams();
    void pushRemote();

    PhoneServer &m_server;
    ContestCommands &m_commands;
    const HostConsole &m_console;
    BuzzerBoard &m_board;
    Now m_steadyNow;
    bool m_pushDue = false; // a push is on its way for the signals of one command
    QTimer m_lockoutEnd; // a timed lock-out ends: the team may press again
};
