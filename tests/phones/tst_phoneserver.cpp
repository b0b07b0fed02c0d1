// The phones' server over loopback: pages only for valid links, WebSocket
// pages that say hello, keep their clock and press for their own team, the
// remote's commands, the limits, and the tokens kept and renewed in font.ini.

#include "PhonePage.h"
#include "PhoneServer.h"
#include "PhoneTokens.h"
#include "TempContest.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// PhoneServer is exercised for real over loopback, in the test's own thread. Server and clients
// share one event loop, so every wait (qWaitFor, QTRY_*, waitFor) is what lets the server do its
// work. Each test builds a Fixture inside a fresh TempContest, so tokens come from and go to that
// contest's font.ini, and PhoneTokens::load gives the test the same tokens for building paths.
// Plain HTTP goes through fetch and WebSocket pages through PhonePage. The Fixture's clock lets a
// test set the program time to the millisecond. The roster has three teams.
const QStringList roster { u"甲"_s, u"乙"_s, u"丙"_s };

// A status of 0 with an empty body means the server did not close the connection within five
// seconds.
struct HttpAnswer
{
    int status = 0;
    QByteArray body;
};

// The server runs in this thread: the client waits in the event loop.
HttpAnswer fetch(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    QByteArray all;
    bool closed = false;
    QObject::connect(&socket, &QTcpSocket::connected, &socket, [&] { socket.write(request); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { all += socket.readAll(); });
    // The answer counts as complete only once the server closes the connection, so this relies on
    // the server closing after every answer.
    QObject::connect(&socket, &QTcpSocket::disconnected, &socket, [&] { closed = true; });
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!QTest::qWaitFor([&] { return closed; }, 5000))
        return {}; // the server never ended its answer
    // Bytes that arrived along with the close may not have raised readyRead yet.
    all += socket.readAll();
    HttpAnswer answer;
    // The status is the second word of the first line, e.g. "HTTP/1.1 403 Forbidden" gives 403; a
    // missing word gives 0.
    const QList<QByteArray> statusLine = all.left(all.indexOf("\r\n")).split(' ');
    answer.status = statusLine.value(1).toInt();
    answer.body = all.mid(all.indexOf("\r\n\r\n") + 4);
    return answer;
}

struct Fixture
{
    Fixture()
    {
        server->setLanAddress(QHostAddress(QHostAddress::LocalHost));
        server->setTeams(roster);
        // Port 0 lets the system choose a free port, which port() then reports; started is false
        // when listening failed, and error() holds the reason.
        started = server->start(0);
    }
    QUrl teamUrl(int team) const { return server->teamLinks().at(team).url; }
    QUrl remoteUrl() const { return server->remoteLink().url; }

    // Declared first, so the contest exists before the server is built and outlives it.
    TempContest contest;
    qint64 now = 1'000'000;
    // The clock returns `now`, so a test moves program time by assigning it; `now` is declared
    // before the server and is therefore destroyed after it.
    std::unique_ptr<PhoneServer> server = std::make_unique<PhoneServer>(nullptr, [this] { return now; });
    bool started = false;
};

QByteArray tokenOf(const QUrl &url)
{
    // A link path is "/t/<token>" or "/r/<token>": split on '/', part 0 is empty, part 1 is the
    // role letter, and section 2 onward is the token.
    return url.path().section(u'/', 2).toLatin1();
}

} // namespace

class TestPhoneServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linksAndTokensKept();
    void pages_data();
    void pages();
    void teamPageHelloStateClockAndPress();
    void remoteCommandsOnlyFromTheRemote();
    void badWebSocketLinksRefused();
    void badFramesLeaveThePhoneWorking();
    void pressesPerSecondLimited();
    void phonesPerTeamLimited();
    void connectionsLimited();
    void renewDropsEveryPhone();
    void dropOnePhone();
    void stopDropsEveryPhone();
    void portTaken();
    void rosterBeyondTheLinks();
    void tokensNotStored();
};

void TestPhoneServer::linksAndTokensKept()
{
    Fixture f;
    QVERIFY2(f.started, qPrintable(f.server->error()));
    const QList<PhoneLink> links = f.server->teamLinks();
    QCOMPARE(links.size(), 3);
    QCOMPARE(links.at(1).name, u"乙"_s);
    const QString base = u"http://127.0.0.1:%1/"_s.arg(f.server->port());
    QVERIFY(links.at(0).url.toString().startsWith(base + u"t/"_s));
    QVERIFY(f.server->remoteLink().url.toString().startsWith(base + u"r/"_s));
    QCOMPARE(f.server->remoteLink().name, u"主持人"_s);
    for (const PhoneLink &link : links)
        QVERIFY(PhoneTokens::isWellFormed(tokenOf(link.url)));
    QVERIFY(tokenOf(links.at(0).url) != tokenOf(links.at(1).url));

    // Stored at once: another run on the same folder gives the same links.
    QVERIFY(f.contest.settingsText().contains(tokenOf(links.at(2).url)));
    // This second server is never started; its links match the first server's, which shows the
    // tokens were read back from the stored settings and not made anew.
    PhoneServer again;
    again.setLanAddress(QHostAddress(QHostAddress::LocalHost));
    again.setTeams(roster);
    QCOMPARE(tokenOf(again.teamLinks().at(2).url), tokenOf(links.at(2).url));
    QCOMPARE(tokenOf(again.remoteLink().url), tokenOf(f.server->remoteLink().url));
}

void TestPhoneServer::pages_data()
{
    QTest::addColumn<QString>("page"); // team0, remote, or a literal path
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contains");

    QTest::newRow("team page") << u"team0"_s << QByteArray("GET") << 200 << QByteArray("id=\"buzz\"");
    QTest::newRow("remote page") << u"remote"_s << QByteArray("GET") << 200 << QByteArray("id=\"cmd-draw\"");
    // A real token on the wrong role's path is refused with 403, as are unknown and short tokens.
    QTest::newRow("team token on the remote's path")
        << u"/r/team0"_s << QByteArray("GET") << 403 << QByteArray("链接无效");
    QTest::newRow("remote token on a team's path")
        << u"/t/remote"_s << QByteArray("GET") << 403 << QByteArray("链接无效");
    QTest::newRow("unknown token") << u"/t/0123456789abcdef0123456789abcdef"_s << QByteArray("GET") << 403
                                   << QByteArray("链接无效");
    // The stored set holds a token for slot 5 although the roster has three teams; a slot past the
    // roster still opens no page.
    QTest::newRow("token of a slot past the roster")
        << u"/t/team5"_s << QByteArray("GET") << 403 << QByteArray("链接无效");
    QTest::newRow("short token") << u"/t/0123"_s << QByteArray("GET") << 403 << QByteArray("链接无效");
    // Paths that are not links at all give 404, including files of the contest folder and paths
    // climbing out of it.
    QTest::newRow("root") << u"/"_s << QByteArray("GET") << 404 << QByteArray("链接无效");
    QTest::newRow("a file of the folder") << u"/font.ini"_s << QByteArray("GET") << 404 << QByteArray("链接无效");
    QTest::newRow("climbing out") << u"/../font.ini"_s << QByteArray("GET") << 404 << QByteArray("链接无效");
    // A POST to a valid team link gives 400; error pages of every kind carry the same 链接无效 text.
    QTest::newRow("post") << u"team0"_s << QByteArray("POST") << 400 << QByteArray("链接无效");
}

void TestPhoneServer::pages()
{
    QFETCH(QString, page);
    QFETCH(QByteArray, method);
    QFETCH(int, status);
    QFETCH(QByteArray, contains);
    Fixture f;
    QVERIFY(f.started);
    const PhoneTokens::Set tokens = PhoneTokens::load();
    QByteArray path = page.toUtf8();
    // Whole-page names become real paths first; then the placeholders in literal paths are swapped
    // for real tokens, e.g. "/r/team0" becomes "/r/" followed by team 0's token.
    if (page == u"team0"_s)
        path = "/t/" + tokens.teams.at(0);
    else if (page == u"remote"_s)
        path = "/r/" + tokens.remote;
    path.replace("/team0", QByteArray("/" + tokens.teams.at(0)));
    // tokens.teams.at(5) is evaluated for every row, so the stored set must hold at least six team
    // tokens.
    path.replace("/team5", QByteArray("/" + tokens.teams.at(5)));
    path.replace("/remote", QByteArray("/" + tokens.remote));
    const HttpAnswer answer = fetch(f.server->port(), method + ' ' + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
    QCOMPARE(answer.status, status);
    QVERIFY(answer.body.contains(contains));
    // Error pages carry no script at all.
    if (status != 200)
        QVERIFY(!answer.body.contains("<script"));
    else // the shared script written in: the pages may load no script from elsewhere
        QVERIFY(answer.body.contains("function phoneLink(") && !answer.body.contains("<script src="));
}

void TestPhoneServer::teamPageHelloStateClockAndPress()
{
    Fixture f;
    // This is set before the page connects, so the state can only reach the page as part of
    // joining.
    f.server->setTeamState(1, { { u"phase"_s, u"armed"_s }, { u"words"_s, u"可以抢答"_s } });
    QSignalSpy connections(f.server.get(), &PhoneServer::connectionsChanged);
    PhonePage page(f.teamUrl(1));
    QVERIFY(page.waitOpen());
    // The hello gives the team's name, its index and a colour written as #….
    const QJsonObject hello = page.waitFor(u"hello"_s);
    QCOMPARE(hello.value("name"_L1).toString(), u"乙"_s);
    QCOMPARE(hello.value("team"_L1).toInt(), 1);
    QVERIFY(hello.value("colour"_L1).toString().startsWith(u'#'));
    // The state is there for a page that joins late.
    QCOMPARE(page.waitFor(u"state"_s).value("words"_L1).toString(), u"可以抢答"_s);
    QVERIFY(!connections.isEmpty());
    QCOMPARE(f.server->connections().size(), 1);
    QCOMPARE(f.server->connections().at(0).team, 1);
    QCOMPARE(f.server->connections().at(0).address, u"127.0.0.1"_s);

    // The phone's clock runs 400 000 ms behind the program's; the exchange takes 20 ms.
    page.send(R"({"kind":"ping","t":600000})");
    const QJsonObject pong = page.waitFor(u"pong"_s);
    QCOMPARE(pong.value("t"_L1).toDouble(), 600000.0);
    QCOMPARE(qint64(pong.value("p"_L1).toDouble()), f.now);
    // The sync reports t from the ping, p from the pong, and r, the time the phone got the pong.
    // 600020 − 600000 is a 20 ms round trip, so one way takes 10 ms. p = 1 000 000 matched with
    // the midpoint 600010 gives the 399 990 offset used below.
    page.send(R"({"kind":"sync","t":600000,"p":1000000,"r":600020})");
    // A sync naming a pong never sent is no measure of anything.
    page.send(R"({"kind":"sync","t":600000,"p":999000,"r":600900})");
    // QTRY because the frames are handled in the event loop; the 20 ms must still stand after the
    // second sync.
    QTRY_COMPARE(f.server->connections().at(0).roundTripMs, 20);
    QCOMPARE(f.server->largestOneWayDelay(), 10);

    QSignalSpy presses(f.server.get(), &PhoneServer::teamPressed);
    // The press arrives at 1 000 050 while its converted time is 1 000 020, so the signal carries
    // the phone's moment and not the arrival.
    f.now = 1'000'050;
    page.send(R"({"kind":"press","t":600030.4})");
    QTRY_COMPARE(presses.size(), 1);
    QCOMPARE(presses.at(0).at(0).toInt(), 1);
    // 600030.4 on the phone is 1 000 020.4 in the program (offset 399 990).
    QCOMPARE(presses.at(0).at(1).toLongLong(), 1'000'020);

    // A time after the press arrived, or long before, is not believed.
    page.send(R"({"kind":"press","t":900000})");
    QTRY_COMPARE(presses.size(), 2);
    // 900000 + 399 990 is 1 299 990, later than the arrival, so the arrival time is used instead.
    QCOMPARE(presses.at(1).at(1).toLongLong(), f.now);

    f.server->setTeamState(1, { { u"phase"_s, u"first"_s }, { u"words"_s, u"第一！"_s } });
    QTRY_COMPARE(page.waitFor(u"state"_s, 2).value("words"_L1).toString(), u"第一！"_s);
}

void TestPhoneServer::remoteCommandsOnlyFromTheRemote()
{
    Fixture f;
    QSignalSpy commands(f.server.get(), &PhoneServer::remoteCommand);
    QSignalSpy presses(f.server.get(), &PhoneServer::teamPressed);
    PhonePage team(f.teamUrl(0));
    PhonePage remote(f.remoteUrl());
    QVERIFY(team.waitOpen());
    QVERIFY(remote.waitOpen());
    QCOMPARE(remote.waitFor(u"hello"_s).value("role"_L1).toString(), u"remote"_s);

    // Three frames, and only the last is right: a command from a team, a press from the remote,
    // and a command from the remote.
    team.send(R"({"kind":"command","command":"draw"})");
    remote.send(R"({"kind":"press","t":1})");
    remote.send(R"({"kind":"command","command":"plus","team":2})");
    QTRY_COMPARE(commands.size(), 1);
    // Frames of one socket arrive in order: the two before were refused.
    team.send(R"({"kind":"ping","t":1})");
    // The team's command came before this ping on the same socket, so once the pong is back the
    // command has been dealt with.
    QVERIFY(!team.waitFor(u"pong"_s).isEmpty());
    QCOMPARE(commands.size(), 1);
    // The remote's press came before its accepted command, so it too was handled before commands
    // reached one.
    QCOMPARE(presses.size(), 0);
    const auto command = commands.at(0).at(0).value<RemoteCommand>();
    QCOMPARE(command.kind, RemoteCommand::Kind::AddQuestionValue);
    QCOMPARE(command.team, 2);
}

void TestPhoneServer::badWebSocketLinksRefused()
{
    Fixture f;
    const PhoneTokens::Set tokens = PhoneTokens::load();
    const QString base = u"http://127.0.0.1:%1"_s.arg(f.server->port());
    // An unknown token, each role's token on the other role's path, and a path with no token: none
    // of them may open a WebSocket.
    const QStringList paths { u"/t/0123456789abcdef0123456789abcdef"_s,
        u"/r/"_s + QString::fromLatin1(tokens.teams.at(0)), u"/t/"_s + QString::fromLatin1(tokens.remote), u"/ws"_s };
    for (const QString &path : paths) {
        PhonePage page(QUrl(base + path));
        QVERIFY2(!page.waitOpen(), qPrintable(path));
    }
    QCOMPARE(f.server->connections().size(), 0);
}

void TestPhoneServer::badFramesLeaveThePhoneWorking()
{
    Fixture f;
    QSignalSpy presses(f.server.get(), &PhoneServer::teamPressed);
    PhonePage page(f.teamUrl(2));
    QVERIFY(page.waitOpen());
    // The 5000 bytes of padding put this press over the frame size limit; the frames after it are
    // not JSON, a press for team 0 sent from team 2, and a binary message.
    page.send("{\"kind\":\"press\",\"t\":1,\"pad\":\"" + QByteArray(5000, 'x') + "\"}");
    page.send("not json");
    page.send(R"({"kind":"press","t":1,"team":0})");
    page.socket.sendBinaryMessage("\x01\x02");
    page.send(R"({"kind":"ping","t":5})");
    // The pong shows the connection still answered after four refused frames, and none of them
    // counted as a press.
    QVERIFY(!page.waitFor(u"pong"_s).isEmpty());
    QCOMPARE(presses.size(), 0);
    QVERIFY(!page.closed);
}

void TestPhoneServer::pressesPerSecondLimited()
{
    Fixture f;
    QSignalSpy presses(f.server.get(), &PhoneServer::teamPressed);
    PhonePage page(f.teamUrl(0));
    QVERIFY(page.waitOpen());
    // The clock stands still, so all 30 presses fall into one second; the ping sent after them
    // means the pong marks the point where all have been handled.
    for (int i = 0; i < 30; ++i)
        page.send(R"({"kind":"press","t":1})");
    page.send(R"({"kind":"ping","t":5})");
    QVERIFY(!page.waitFor(u"pong"_s).isEmpty());
    QCOMPARE(presses.size(), PhoneServer::maxPressesPerSecond);
    // A second later the phone presses again.
    f.now += 1000;
    page.send(R"({"kind":"press","t":1})");
    QTRY_COMPARE(presses.size(), PhoneServer::maxPressesPerSecond + 1);
}

void TestPhoneServer::phonesPerTeamLimited()
{
    Fixture f;
    std::vector<std::unique_ptr<PhonePage>> pages;
    for (int i = 0; i < PhoneServer::maxPhonesPerTeam; ++i) {
        pages.push_back(std::make_unique<PhonePage>(f.teamUrl(0)));
        QVERIFY(pages.back()->waitOpen());
    }
    QTRY_COMPARE(f.server->connections().size(), PhoneServer::maxPhonesPerTeam);
    PhonePage oneTooMany(f.teamUrl(0));
    // The extra page reaches the server and is then closed by it, hence the wait.
    QTRY_VERIFY(oneTooMany.closed);
    QCOMPARE(f.server->connections().size(), PhoneServer::maxPhonesPerTeam);
    // Another team still joins, and all phones of the full team still buzz.
    PhonePage other(f.teamUrl(1));
    QVERIFY(other.waitOpen());
    // Made after the pages joined, so it counts only the two presses below, from the newest and
    // the oldest phone of the full team.
    QSignalSpy presses(f.server.get(), &PhoneServer::teamPressed);
    pages.back()->send(R"({"kind":"press","t":1})");
    pages.front()->send(R"({"kind":"press","t":1})");
    QTRY_COMPARE(presses.size(), 2);
}

void TestPhoneServer::connectionsLimited()
{
    Fixture f;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < PhoneServer::maxConnections; ++i) {
        // Plain TCP sockets that never send a request take every connection slot.
        sockets.push_back(std::make_unique<QTcpSocket>());
        sockets.back()->connectToHost(QHostAddress::LocalHost, f.server->port());
    }
    QTRY_VERIFY(std::all_of(
        sockets.cbegin(), sockets.cend(), [](const auto &s) { return s->state() == QAbstractSocket::ConnectedState; }));
    // Gives the server time to accept every socket before the page tries.
    QTest::qWait(200);
    PhonePage late(f.teamUrl(0));
    QTRY_VERIFY(late.closed);
    // Room again once the idle ones are gone.
    sockets.clear();
    QTest::qWait(200);
    PhonePage next(f.teamUrl(0));
    QVERIFY(next.waitOpen());
}

void TestPhoneServer::renewDropsEveryPhone()
{
    Fixture f;
    const QUrl oldUrl = f.teamUrl(0);
    PhonePage page(oldUrl);
    QVERIFY(page.waitOpen());
    QSignalSpy links(f.server.get(), &PhoneServer::linksChanged);
    QVERIFY(f.server->renewTokens());
    QCOMPARE(links.size(), 1);
    QTRY_VERIFY(page.closed);
    QVERIFY(f.teamUrl(0) != oldUrl);
    // The new token takes the old one's place in font.ini.
    QVERIFY(f.contest.settingsText().contains(tokenOf(f.teamUrl(0))));
    QVERIFY(!f.contest.settingsText().contains(tokenOf(oldUrl)));
    PhonePage stale(oldUrl);
    QVERIFY(!stale.waitOpen());
    PhonePage fresh(f.teamUrl(0));
    QVERIFY(fresh.waitOpen());
}

void TestPhoneServer::dropOnePhone()
{
    Fixture f;
    PhonePage first(f.teamUrl(0));
    PhonePage second(f.teamUrl(0));
    QVERIFY(first.waitOpen());
    QVERIFY(second.waitOpen());
    QTRY_COMPARE(f.server->connections().size(), 2);
    // The phone dropped is the first one listed, found by its id. The list order is not tied to
    // which page opened first, so either page may be the one closed, but only one of them.
    f.server->drop(f.server->connections().at(0).id);
    QTRY_COMPARE(f.server->connections().size(), 1);
    QTRY_VERIFY(first.closed || second.closed);
    QVERIFY(!(first.closed && second.closed));
}

// The quiz master turns the phones off and on again: the pages come back by themselves.
void TestPhoneServer::stopDropsEveryPhone()
{
    Fixture f;
    const quint16 port = f.server->port();
    PhonePage team(f.teamUrl(0));
    PhonePage remote(f.remoteUrl());
    QVERIFY(team.waitOpen());
    QVERIFY(remote.waitOpen());
    QSignalSpy listening(f.server.get(), &PhoneServer::listeningChanged);
    f.server->stop();
    // One listeningChanged comes for the stop, and connections() is empty at once; the pages only
    // learn of the close through the event loop.
    QCOMPARE(listening.size(), 1);
    QVERIFY(!f.server->isListening());
    QVERIFY(f.server->connections().isEmpty());
    QTRY_VERIFY(team.closed && remote.closed);
    // Starting again on the same port works right after the stop, and the same team link opens a
    // page again.
    QVERIFY(f.server->start(port));
    PhonePage again(f.teamUrl(0));
    QVERIFY(again.waitOpen());
}

void TestPhoneServer::portTaken()
{
    Fixture f;
    PhoneServer second;
    QSignalSpy listening(&second, &PhoneServer::listeningChanged);
    // The port belongs to the fixture's server, so this start fails with a message saying the port
    // is taken, and the first server keeps listening.
    QVERIFY(!second.start(f.server->port()));
    QVERIFY(!second.isListening());
    QVERIFY2(second.error().contains(u"已被其他程序占用"_s), qPrintable(second.error()));
    QVERIFY(f.server->isListening());
}

// Teams beyond the ten with links: the same roster again, as every push of
// the contest gives it, changes nothing for the phones or the windows.
void TestPhoneServer::rosterBeyondTheLinks()
{
    Fixture f;
    QStringList eleven;
    for (int team = 1; team <= PhoneTokens::maxTeams + 1; ++team)
        eleven << u"队%1"_s.arg(team);
    f.server->setTeams(eleven);
    // Links stop at maxTeams; the last link belongs to the team at index maxTeams - 1, here named
    // 队10.
    QCOMPARE(f.server->teamLinks().size(), PhoneTokens::maxTeams);
    PhonePage page(f.teamUrl(PhoneTokens::maxTeams - 1));
    QVERIFY(page.waitOpen());
    QCOMPARE(page.waitFor(u"hello"_s).value("name"_L1).toString(), u"队10"_s);

    QSignalSpy links(f.server.get(), &PhoneServer::linksChanged);
    // Pushing the same roster twice more changes no links, keeps the page connected and sends it
    // no second hello; the ping and pong make sure anything sent has arrived before the hellos are
    // counted.
    f.server->setTeams(eleven);
    f.server->setTeams(eleven);
    QCOMPARE(links.size(), 0);
    page.send(R"({"kind":"ping","t":5})");
    QVERIFY(!page.waitFor(u"pong"_s).isEmpty());
    QCOMPARE(page.received(u"hello"_s), 1);
}

// font.ini cannot take the tokens: the server listens with them all the
// same, and says the links will change with the next run.
void TestPhoneServer::tokensNotStored()
{
    TempContest contest;
    // A folder named font.ini leaves no room for the settings file, so the tokens cannot be
    // written.
    QVERIFY(QDir(contest.folder()).mkdir(u"font.ini"_s));
    PhoneServer server;
    server.setLanAddress(QHostAddress(QHostAddress::LocalHost));
    server.setTeams(roster);
    // Built without a Fixture, so it uses the server's own clock; start succeeds and error() stays
    // empty, while the storage problem goes to tokenProblem().
    QVERIFY2(server.start(0), qPrintable(server.error()));
    QVERIFY(server.isListening());
    QVERIFY(server.error().isEmpty());
    QVERIFY2(server.tokenProblem().contains(u"无法存入 font.ini"_s), qPrintable(server.tokenProblem()));
    PhonePage page(server.teamLinks().at(1).url);
    QVERIFY(page.waitOpen());
    QCOMPARE(page.waitFor(u"hello"_s).value("name"_L1).toString(), u"乙"_s);
}

QTEST_GUILESS_MAIN(TestPhoneServer)
#include "tst_phoneserver.moc"
