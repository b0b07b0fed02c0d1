// The windows' view of the phones' server: how it stands, in words, and
// the links with the teams' colours.

#include "MessageBox.h"
#include "PhoneServer.h"
#include "ServerPhones.h"
#include "TempContest.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

class TestServerPhones final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void stateInWords();
    void tokensNotStored();

private:
    // A new contest folder is made in init and dropped in cleanup, so each test has its own files.
    std::unique_ptr<TempContest> m_contest;
    QStringList m_messages;
};

void TestServerPhones::init()
{
    m_contest = std::make_unique<TempContest>();
    QVERIFY2(m_contest->isValid(), qPrintable(m_contest->error()));
    m_contest->useWorkingDirectory();
    m_contest->writeSettings("[myset]\nq=28\na=20\n");
    m_messages.clear();
    // Dialogs are replaced by this collector, so refused actions are recorded and nothing waits
    // for a click.
    MessageBox::setHandlerForTesting([this](const QString &, const QString &text) { m_messages << text; });
}

void TestServerPhones::cleanup()
{
    // The handler captures this, so it is removed before the test object can go away.
    MessageBox::setHandlerForTesting({});
    m_contest.reset();
}

void TestServerPhones::stateInWords()
{
    PhoneServer server;
    server.setTeams({ u"甲队"_s, u"乙队"_s });
    {
        // Scoped so that this first view is gone before the second is built over the same server.
        ServerPhones phones(server);
        QCOMPARE(phones.stateText(), u"未开启"_s);
        QVERIFY(phones.address().isEmpty());
    }

    // A port another program holds, at the contest's start and when turned on.
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::Any, 0));
    const quint16 taken = holder.serverPort();
    // The server itself fails on the held port before any view exists; the view built after it
    // shows that error.
    QVERIFY(!server.start(taken));
    ServerPhones phones(server);
    QCOMPARE(phones.stateText(), u"无法开启："_s + server.error());
    const Outcome refused = phones.turn(true, taken);
    QVERIFY(!refused);
    // Turning on through the view gives a fresh error that names the port.
    QVERIFY2(refused.error.contains(QString::number(taken)), qPrintable(refused.error));
    QCOMPARE(phones.stateText(), u"无法开启："_s + refused.error);
    QVERIFY(!phones.isOn());

    holder.close();
    // The spy starts after the refusal, so it counts only the successful turn's changes.
    QSignalSpy changed(&phones, &PhoneControl::stateChanged);
    QVERIFY(phones.turn(true, taken));
    QVERIFY(phones.isOn());
    QVERIFY(changed.count() > 0);
    QVERIFY2(phones.stateText().startsWith(u"正在监听 "_s), qPrintable(phones.stateText()));
    QVERIFY(phones.stateText().contains(u"http://127.0.0.1:%1"_s.arg(taken)));

    const QList<JoinCode> codes = phones.joinCodes();
    QCOMPARE(codes.size(), 2);
    QCOMPARE(codes[1].team, u"乙队"_s);
    QCOMPARE(codes[1].colour, QColor::fromString(PhoneServer::teamColour(1)));
    QCOMPARE(codes[1].link, server.teamLinks().at(1).url.toString());
    QVERIFY(codes[1].link.startsWith(phones.address() + u"/"_s));
    QCOMPARE(phones.remoteLink(), server.remoteLink().url.toString());

    // Turning off returns the state text to the off text.
    QVERIFY(phones.turn(false, taken));
    QCOMPARE(phones.stateText(), u"未开启"_s);
}

// On, but the links are not kept for the next run: the switch says so, and so does the state.
void TestServerPhones::tokensNotStored()
{
    m_contest->removeFile(u"font.ini"_s);
    // A folder named font.ini takes the file's place, so writing the file fails while the server
    // can still listen.
    QVERIFY(QDir(m_contest->folder()).mkdir(u"font.ini"_s));
    PhoneServer server;
    server.setTeams({ u"甲队"_s });
    ServerPhones phones(server);
    // Port 0 lets the system pick a free port.
    const Outcome turned = phones.turn(true, 0);
    QVERIFY(phones.isOn());
    // The outcome is a failure although the server is on, and the state text keeps the listening
    // prefix and adds the same save error.
    QVERIFY(!turned);
    QVERIFY2(turned.error.contains(u"无法存入 font.ini"_s), qPrintable(turned.error));
    QVERIFY2(phones.stateText().startsWith(u"正在监听 "_s), qPrintable(phones.stateText()));
    QVERIFY2(phones.stateText().contains(u"无法存入 font.ini"_s), qPrintable(phones.stateText()));
}

QTEST_MAIN(TestServerPhones)
#include "tst_serverphones.moc"
