/*
 * Implements the fixture's test slots. initTestCase skips when a tool is missing, reads the
 * program path and may start one server for the whole case. init starts a server or Wayland
 * session for each test function, then calls prepareTest. cleanup prints the clients' output after
 * a failure, then ends the clients, the server or session and the contest folder in that order,
 * and calls finishTest last.
 */
#include "E2eTest.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

E2eTest::E2eTest(Server server, Program program, const QStringList &moreTools)
    : m_server(server)
    , m_needsProgram(program)
    , m_moreTools(moreTools)
{
}

void E2eTest::initTestCase()
{
    // WaylandWithXWayland also asks WaylandSession for the XWayland tools.
    QStringList missing = isWayland() ? WaylandSession::missingTools(m_server == Server::WaylandWithXWayland)
                                      : E2eHarness::missingTools();
    for (const QString &tool : std::as_const(m_moreTools)) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing << tool;
    }
    if (!missing.isEmpty())
        QSKIP(qPrintable(u"not installed: "_s + missing.join(u", "_s)));
    if (m_needsProgram == Program::Needed) {
        m_program = qEnvironmentVariable("QUIZHOST_PROGRAM");
        // An unset QUIZHOST_PROGRAM gives an empty path, which QFile::exists rejects, so the whole
        // test case fails here.
        QVERIFY2(QFile::exists(m_program), "QUIZHOST_PROGRAM names no program");
    }
    // Server::StartedByTest starts nothing here; each test function calls startServer itself.
    if (m_server == Server::PerTestCase)
        QVERIFY(startServer());
}

void E2eTest::init()
{
    if (m_server == Server::PerTestFunction)
        QVERIFY(startServer());
    if (isWayland()) {
        m_session = std::make_unique<WaylandSession>();
        QString why;
        QVERIFY2(m_session->start(&why, QSize(1024, 768), waylandMonitors(), m_server == Server::WaylandWithXWayland),
            qPrintable(why));
    }
    prepareTest();
}

void E2eTest::cleanup()
{
    // The report is taken before the harness is reset, while it still holds every client's output.
    if (QTest::currentTestFailed() && m_x)
        qWarning("%s", qPrintable(m_x->report()));
    // Server::PerTestCase keeps the X server for the next test function and ends only its clients.
    if (m_server == Server::PerTestCase && m_x)
        m_x->stopPrograms();
    else
        m_x.reset(); // the program and the X server end before the contest folder goes
    m_session.reset(); // likewise (it prints its own report after a failure)
    m_contest.reset();
    finishTest();
}

bool E2eTest::startServer(const QSize &screenSize)
{
    // Any earlier harness is destroyed when this one replaces it, and its server and clients end
    // with it.
    m_x = std::make_unique<E2eHarness>();
    QString why;
    if (!m_x->start(&why, screenSize)) {
        qWarning("%s", qPrintable(why));
        return false;
    }
    return true;
}

TempContest &E2eTest::contestFolder()
{
    if (!m_contest) {
        m_contest = std::make_unique<TempContest>();
        // An invalid folder is still returned; only a warning marks it.
        if (!m_contest->isValid())
            qWarning("%s", qPrintable(m_contest->error()));
    }
    return *m_contest;
}

LineProcess *E2eTest::startProgramInContest(const QStringList &arguments)
{
    const QString copy = contestFolder().filePath(u"quizhost"_s);
    // The copy is made once per folder and reused by later calls in the same test function.
    if (!QFile::exists(copy) && !QFile::copy(m_program, copy))
        return nullptr;
    // Needs m_x, so the X server must already be up.
    return m_x->startProgram(copy, arguments, contestFolder().folder());
}
