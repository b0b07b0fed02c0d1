// The phones in the program: the remote's commands reach the contest as the
// hotkeys and the host window's buttons do, and the windows' view of the
// server tells how it stands.

#include "HostConsole.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "PhoneServer.h"
#include "RemoteCommands.h"
#include "ScoreboardState.h"
#include "ServerPhones.h"
#include "TempContest.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Kind = RemoteCommand::Kind;

// Builds a RemoteCommand with no team (-1) and value 0 unless given, so each data row names only
// what its command uses; command(Kind::RiskValue, -1, 30) carries 30 and no team.
RemoteCommand command(Kind kind, int team = -1, int value = 0)
{
    return { kind, team, value };
}

} // namespace

// Registers the list with Qt's metatype system so QTest::addColumn and QFETCH can carry a whole
// command sequence as one column.
Q_DECLARE_METATYPE(QList<RemoteCommand>)

class TestPhoneWiring final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void remoteRunsTheContestsCommands_data();
    void remoteRunsTheContestsCommands();
    void stateInWords();

private:
    // A new contest folder is made in init and dropped in cleanup, so every test function and
    // every data row starts from its own files.
    std::unique_ptr<TempContest> m_contest;
    // The texts the message box would have shown, in order, compared with each row's expected
    // messages.
    QStringList m_messages;
};

void TestPhoneWiring::init()
{
    m_contest = std::make_unique<TempContest>();
    // Stops at once with the contest's own error, since everything after it would work on a folder
    // that does not exist.
    QVERIFY2(m_contest->isValid(), qPrintable(m_contest->error()));
    m_contest->useWorkingDirectory();
    m_contest->writeSettings("[myset]\nq=28\na=20\n");
    m_messages.clear();
    // Dialogs are replaced by this collector, so a refused command leaves its text here and the
    // test does not wait for a click.
    MessageBox::setHandlerForTesting([this](const QString &, const QString &text) { m_messages << text; });
}

void TestPhoneWiring::cleanup()
{
    // The handler captures this, so it is removed before the test object can go away.
    MessageBox::setHandlerForTesting({});
    m_contest.reset();
}

void TestPhoneWiring::remoteRunsTheContestsCommands_data()
{
    QTest::addColumn<QList<RemoteCommand>>("commands");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<QStringList>("messages");

    // The compulsory question's value is 10, so the second team goes from 100 to 110 and the first
    // team keeps 100.
    QTest::newRow("a draw, then the second team's +10") << QList<RemoteCommand> { command(Kind::TypeCompulsory),
        command(Kind::Draw), command(Kind::AddQuestionValue, 1) }
                                                        << u"必答题"_s << QList<int> { 100, 110 } << QStringList();
    // Risk value 30 taken from the first team: 100 - 30 = 70.
    QTest::newRow("the first team's −30 on a risk question") << QList<RemoteCommand> { command(Kind::TypeRisk),
        command(Kind::RiskValue, -1, 30), command(Kind::DeductQuestionValue, 0) }
                                                             << u"风险题"_s << QList<int> { 70, 100 } << QStringList();
    // Without a chosen value the + is refused with one message, no score moves and the expected
    // type is an empty string.
    QTest::newRow("+ before the risk value is chosen")
        << QList<RemoteCommand> { command(Kind::TypeRisk), command(Kind::AddQuestionValue, 0) } << QString()
        << QList<int> { 100, 100 } << QStringList { u"请先选择风险题的分值。"_s };
    // The roster has teams 0 and 1, so index 2 is refused and the message names the third player.
    QTest::newRow("a team the roster does not have")
        << QList<RemoteCommand> { command(Kind::TypeBuzzer), command(Kind::AddQuestionValue, 2) } << u"抢答题"_s
        << QList<int> { 100, 100 } << QStringList { u"没有第3位选手。"_s };
}

// The same commands as the hotkeys: the screen changes, the scores are
// stored and the record holds each step (what undo takes back).
void TestPhoneWiring::remoteRunsTheContestsCommands()
{
    QFETCH(QList<RemoteCommand>, commands);
    QFETCH(QString, type);
    QFETCH(QList<int>, scores);
    QFETCH(QStringList, messages);
    // One question for each type the rows switch to, and two teams at 100, the baseline that the
    // scores and the undo check compare against.
    m_contest->addQuestion(u"必答题"_s, u"题一"_s, u"答一"_s, u"30"_s, u"10"_s);
    m_contest->addQuestion(u"风险题"_s, u"题二"_s, u"答二"_s, u"30"_s, u"30"_s);
    m_contest->addQuestion(u"抢答题"_s, u"题三"_s, u"答三"_s, u"30"_s, u"10"_s);
    m_contest->addScore(u"甲队"_s, 100);
    m_contest->addScore(u"乙队"_s, 100);

    ContestState state;
    ScoreboardState scoreboard;
    MainWindow window(state, scoreboard);
    HostConsole console(window.contestScreen(), window.scoreboardState(), &window.buzzerBoard());
    // The console must hold the two teams before any command, or a team index would find no row.
    console.loadScores();
    RemoteCommands remote(window, console);
    // Counts scoresChanged emissions; checked only for rows whose scores moved.
    int changes = 0;
    connect(&window, &MainWindow::scoresChanged, this, [&changes] { ++changes; });
    for (const RemoteCommand &each : commands)
        remote.run(each);

    QCOMPARE(window.contestScreen().state().currentType, type);
    QList<int> stored;
    // Scores are read back from the contest's stored rows, so the check covers what was saved, not
    // only what the window shows.
    for (const ScoreRow &row : m_contest->scores())
        stored << row.score;
    QCOMPARE(stored, scores);
    QCOMPARE(m_messages, messages);
    // Rows that leave both scores at 100 changed nothing, so they have no step to look at or undo.
    if (scores != QList<int> { 100, 100 }) {
        QVERIFY(changes > 0);
        // The newest step comes first and must mention points; on failure every step is printed
        // joined by '|'.
        QVERIFY2(console.recentSteps().first().contains(u"分"_s), qPrintable(console.recentSteps().join(u'|')));
        // A single undo brings both teams back to 100, so in the risk row choosing 30 and
        // deducting it count as one scored step.
        QVERIFY(console.undo());
        stored.clear();
        for (const ScoreRow &row : m_contest->scores())
            stored << row.score;
        // The extra parentheses stop the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(stored, (QList<int> { 100, 100 }));
    }
}

void TestPhoneWiring::stateInWords()
{
    PhoneServer server;
    server.setTeams({ u"甲队"_s, u"乙队"_s });
    ServerPhones phones(server);
    QCOMPARE(phones.stateText(), u"未开启"_s);
    QVERIFY(phones.address().isEmpty());

    QTcpServer holder;
    // Port 0 lets the system choose a free port; holding it open makes the server's attempt on the
    // same port fail.
    QVERIFY(holder.listen(QHostAddress::Any, 0));
    const quint16 taken = holder.serverPort();
    const Outcome refused = phones.turn(true, taken);
    QVERIFY(!refused);
    // The refusal's error must name the port, and the state text shows that same error after its
    // prefix.
    QVERIFY2(refused.error.contains(QString::number(taken)), qPrintable(refused.error));
    QCOMPARE(phones.stateText(), u"无法开启："_s + refused.error);
    QVERIFY(!phones.isOn());

    holder.close();
    // The spy starts after the failed attempt, so it counts only changes caused by the successful
    // turn on the freed port.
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
    // Each team link starts with the server's address followed by a slash.
    QVERIFY(codes[1].link.startsWith(phones.address() + u"/"_s));
    QCOMPARE(phones.remoteLink(), server.remoteLink().url.toString());

    // Turning off reports success and puts the state text back to the text it had before any
    // start.
    QVERIFY(phones.turn(false, taken));
    QCOMPARE(phones.stateText(), u"未开启"_s);
}

QTEST_MAIN(TestPhoneWiring)
#include "tst_phonewiring.moc"
