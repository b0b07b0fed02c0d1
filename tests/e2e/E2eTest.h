#pragma once

#include "E2eHarness.h"
#include "TempContest.h"
#include "WaylandSession.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// The fixture the end-to-end test classes share: a test case whose tools are
// not installed is skipped, the program under test is QUIZHOST_PROGRAM, a
// private X server runs for the test case or for each test function (or a
// Wayland session, mutter nested in one, for each test function), and after
// each test function a failure prints what every client wrote, every client
// ends (the program before its contest folder goes) and the folder goes.
//
//   class ScoresE2e : public E2eTest
//   {
//       Q_OBJECT
//   public:
//       ScoresE2e() : E2eTest(Server::PerTestFunction) { }
//   private:
//       void prepareTest() override { contestFolder().addScore(u"一队"_s, 100); }
//   private Q_SLOTS:
//       void plusStoresTheScore();
//   };
class E2eTest : public QObject
{
    Q_OBJECT
public:
    enum class Server {
        PerTestCase, // one for all test functions; the clients end after each
        PerTestFunction, // a new one for each test function
        StartedByTest, // each test function starts its own (startServer), of the size it needs
        Wayland, // a Wayland session for each test function (m_session), 1024x768 monitors
        WaylandWithXWayland, // the same with XWayland in it
    };
    enum class Program { Needed, NotNeeded };

protected:
    explicit E2eTest(Server server, Program program = Program::Needed, const QStringList &moreTools = {});

    // Starts the X server of this test function (Server::StartedByTest).
    bool startServer(const QSize &screenSize = QSize(1280, 1024));
    // A contest folder for this test function, made at the first call; it goes after the test function.
    TempContest &contestFolder();
    // Copies the program into the contest folder and starts it there: it
    // reads font.ini from its own folder. Null on failure.
    LineProcess *startProgramInContest(const QStringList &arguments = {});

    // The number of monitors side by side in this test function's Wayland session.
    virtual int waylandMonitors() const { return 1; }
    // Called after the X server or the Wayland session of a test function is up.
    virtual void prepareTest() { }
    // Called at the end of each test function's cleanup, the clients ended.
    virtual void finishTest() { }

    QString m_program; // the program under test
    std::unique_ptr<E2eHarness> m_x;
    std::unique_ptr<WaylandSession> m_session; // Server::Wayland…
    std::unique_ptr<TempContest> m_contest; // made by contestFolder()

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

private:
    bool isWayland() const { return m_server == Server::Wayland || m_server == Server::WaylandWithXWayland; }

    Server m_server;
    Program m_needsProgram;
    QStringList m_moreTools;
};
