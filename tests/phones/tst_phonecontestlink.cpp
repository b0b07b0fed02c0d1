// Phones beside the keyboards in one round: presses in one time base, the
// verdict waiting for phones on slower links, what each team's phone shows,
// and the whole way from the remote's commands to a page's "第一！".

#include "BuzzerBoard.h"
#include "ContestCommands.h"
#include "ContestScreen.h"
#include "DbConnection.h"
#include "HostConsole.h"
#include "MainConnection.h"
#include "PhoneContestLink.h"
#include "PhonePage.h"
#include "PhoneServer.h"
#include "PhoneTeamView.h"
#include "Scores.h"
#include "TempContest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWebSocket>

using namespace Qt::StringLiterals;

namespace {

// Device of every key binding and every key press in these tests; 甲 is bound to keyJia and 乙 to
// keyYi, and fairOrder picks keyJia for team 0 and keyYi for any other key press.
constexpr int xtest = 5;
constexpr quint32 keyJia = 24, keyYi = 25;
// The X server's clock runs this far ahead of the program's steady clock.
constexpr qint64 serverAhead = 5000;
// Board time at which openRound starts the countdown; a press made before it, such as p丁@890, is a
// false start, and teamView arms its arbiter at the same time.
constexpr qint64 armTime = 900;

// The contest's commands as the program gives them, without its windows.
class Commands final : public ContestCommands
{
public:
    // Holds references only, so the screen, scores and board must outlive it; in Fixture they are
    // declared before it.
    Commands(ContestScreen &screen, Scores &scores, BuzzerBoard &board)
        : m_screen(screen)
        , m_scores(scores)
        , m_board(board)
    {
    }
    void run(ContestCommand command) override { m_screen.runCommand(command); }
    void pressClickerKey(ClickerKey key) override { m_screen.pressClickerKey(key); }
    // The remote's "arm" command reaches the board through this call.
    void armBuzzers() override { m_board.armByHost(); }
    Outcome changeScore(int slot, int points) override { return m_scores.changeScore(slot, points); }
    Outcome undoScore() override { return m_scores.undo(); }
    Outcome redoScore() override { return m_scores.redo(); }
    // The window openers do nothing, since these tests open no windows.
    void openScoreboard() override { }
    void openBank() override { }
    void openSettings() override { }
    void openBuzzerKeys() override { }

private:
    ContestScreen &m_screen;
    Scores &m_scores;
    BuzzerBoard &m_board;
};

// 甲 and 乙 on keyboards, 丙 and 丁 on phones only.
struct Fixture
{
    // Four teams at score 0 and one 抢答题 question; the main connection opens on the contest's
    // folder before scores.reload() reads from it, and 丙 and 丁 get empty bindings, so they can
    // press only from phones.
    Fixture()
    {
        for (const QString &name : { u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s })
            contest.addScore(name, 0);
        contest.addQuestion(u"抢答题"_s, u"抢答一"_s, u"答案一"_s, u"30"_s);
        MainConnection::open(connection, contest.folder());
        board.setTeams({ u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s }, { { xtest, keyJia }, { xtest, keyYi }, {}, {} });
        scores.reload();
        server.setLanAddress(QHostAddress(QHostAddress::LocalHost));
    }
    // now is set to armTime before the countdown starts, so the round opens at 900 on the board's
    // clock and every press time in the tables is measured against that.
    void openRound()
    {
        screen.selectQuestionType(u"抢答题"_s);
        screen.drawQuestion();
        now = armTime;
        screen.startCountdown();
    }

    // Members are built in declaration order, so each one's dependencies come first: now before
    // the board's clock lambda, and the board before the console, commands and link that use it.
    TempContest contest;
    ContestState state;
    DbConnection connection;
    ContestScreen screen { state, connection };
    qint64 now = 0; // the board's (X server's) time
    BuzzerBoard board { screen, [this] { return now; } };
    Scores scores { connection };
    HostConsole console { screen, scores, connection, &board };
    Commands commands { screen, scores, board };
    // The server and the link see the program's steady clock, derived as board time minus
    // serverAhead: board time 2000 reads as -3000 here.
    PhoneServer server { nullptr, [this] { return now - serverAhead; } };
    PhoneContestLink link { server, commands, console, board, [this] { return now - serverAhead; } };
};

// A press as the table gives it: "k甲@1000>1000" a key of 甲 made at 1000
// and heard at 1000, "p丙@990>1060" a phone of 丙 made at 990 and heard at 1060
// (times on the board's clock).
struct Press
{
    bool phone = false;
    int team = 0;
    qint64 made = 0;
    qint64 heard = 0;
};

// "p丙@990>1060" parses as phone, team 2, made from the digits between index 3 and '>' (990), heard
// after '>' (1060); a team letter outside 甲乙丙丁 gives -1. The stable sort puts the presses in
// hearing order, keeping table order for equal times.
QList<Press> pressesFrom(const QString &text)
{
    const QString teams = u"甲乙丙丁"_s;
    QList<Press> presses;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        Press p;
        p.phone = word.at(0) == u'p';
        p.team = int(teams.indexOf(word.at(1)));
        p.made = word.mid(3, word.indexOf(u'>') - 3).toLongLong();
        p.heard = word.mid(word.indexOf(u'>') + 1).toLongLong();
        presses << p;
    }
    std::stable_sort(presses.begin(), presses.end(), [](const Press &a, const Press &b) { return a.heard < b.heard; });
    return presses;
}

} // namespace

class TestPhoneContestLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fairOrder_data();
    void fairOrder();
    void teamView_data();
    void teamView();
    void pagesFollowTheRound();
};

void TestPhoneContestLink::fairOrder_data()
{
    // Rows show that placing follows the time a press was made, not heard: in the first row 乙 is
    // heard first at 1010, yet 甲, made at 1000, wins and 乙 is placed +10 ms.
    QTest::addColumn<qint64>("wait"); // the verdict's wait for slower phones
    QTest::addColumn<QString>("presses");
    QTest::addColumn<QString>("winner");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("falseStarts");

    QTest::newRow("keyboards alone: no wait")
        << qint64(0) << u"k乙@1010>1010 k甲@1000>1012"_s << u"甲"_s << u"乙 +10 ms"_s << QString();
    QTest::newRow("phone heard late, pressed first")
        << qint64(80) << u"k甲@1000>1000 p丙@990>1060"_s << u"丙"_s << u"甲 +10 ms"_s << QString();
    // With a wait of 150 the verdict comes at 1001 + 150 = 1151, so 丙, heard at 1140, still beats
    // the earlier-heard 丁 and the key of 乙.
    QTest::newRow("phones in both orders") << qint64(150) << u"p丁@1003>1020 p丙@1001>1140 k乙@1002>1002"_s << u"丙"_s
                                           << u"乙 +1 ms\n丁 +2 ms"_s << QString();
    QTest::newRow("tie of a key and a phone")
        << qint64(40) << u"k甲@1000>1000 p丙@1000>1030"_s << u"甲、丙 同时"_s << QString() << QString();
    // 丁 is heard at 1100, after the verdict at 1000 + 50, yet it still joins the order at +30 ms.
    QTest::newRow("heard after the wait: still placed")
        << qint64(50) << u"p丙@1000>1020 p丁@1030>1100"_s << u"丙"_s << u"丁 +30 ms"_s << QString();
    QTest::newRow("phone's false start heard after arming")
        << qint64(60) << u"p丁@890>910 k甲@1000>1000"_s << u"甲"_s << QString() << u"丁 抢跑"_s;
    QTest::newRow("locked out phone does not win")
        << qint64(60) << u"p丁@890>910 p丁@950>960 k甲@1000>1000"_s << u"甲"_s << QString() << u"丁 抢跑"_s;
    // 丙's second phone press, made at 1005 but heard at 1090, replaces its earlier-heard one made
    // at 1010, so 丙 wins and 甲 is placed +3 ms.
    QTest::newRow("two phones of one team: the earlier counts")
        << qint64(100) << u"p丙@1010>1015 k甲@1008>1008 p丙@1005>1090"_s << u"丙"_s << u"甲 +3 ms"_s << QString();
}

// Each press is delivered at its hearing time: phone presses as the server's signal with the made
// time moved to the program's clock, key presses straight to the board on the board's clock, so
// the link must bring both into one time base.
void TestPhoneContestLink::fairOrder()
{
    QFETCH(qint64, wait);
    QFETCH(QString, presses);
    QFETCH(QString, winner);
    QFETCH(QString, order);
    QFETCH(QString, falseStarts);

    Fixture f;
    f.openRound();
    f.board.setVerdictWait(wait);
    for (const Press &p : pressesFrom(presses)) {
        f.now = p.heard;
        if (p.phone)
            Q_EMIT f.server.teamPressed(p.team, p.made - serverAhead);
        else
            f.board.press({ xtest, p.team == 0 ? keyJia : keyYi, p.made });
        // Until the wait after the earliest press is over, nobody is named.
        const QList<BuzzerArbiter::Entry> &soFar = f.board.arbiter().order();
        // The first entry of the order is the earliest press, so its time plus wait is the moment
        // the verdict may be named.
        if (wait > 0 && !soFar.isEmpty() && f.now < soFar.first().time + wait)
            QCOMPARE(f.board.view().winner, QString());
    }
    QVERIFY(f.board.arbiter().isDecided());
    // Moving the board's clock to the end of the wait lets the verdict fall; QTRY_COMPARE keeps
    // the event loop running until the winner appears.
    f.now = f.board.arbiter().order().first().time + wait;
    QTRY_COMPARE(f.board.view().winner, winner);
    QCOMPARE(f.board.view().order, order);
    QCOMPARE(f.board.view().falseStarts, falseStarts);
    // The countdown stopped at the first press, not at the verdict.
    QCOMPARE(f.screen.screen().countdownInterval, 0);
}

void TestPhoneContestLink::teamView_data()
{
    QTest::addColumn<QString>("round"); // "ready", "armed", "closed", then presses "丙@1000", "!丁@800" (false start)
    QTest::addColumn<std::optional<qint64>>("lockout");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("team");
    QTest::addColumn<QString>("phase");
    QTest::addColumn<QString>("words");

    // An empty lock-out keeps a false starter locked out for the whole question; the timed row
    // uses 100 ms, which after the false start at 800 has ended by the view's time of 1200.
    const std::optional<qint64> wholeQuestion;
    QTest::newRow("no question") << u"idle"_s << wholeQuestion << true << 0 << u"idle"_s << u"等待出题"_s;
    QTest::newRow("drawn, not open") << u"ready"_s << wholeQuestion << true << 0 << u"ready"_s << u"请听题"_s;
    QTest::newRow("open") << u"armed"_s << wholeQuestion << true << 0 << u"armed"_s << u"可以抢答"_s;
    QTest::newRow("false start, ready") << u"ready !丁@800"_s << wholeQuestion << true << 3 << u"locked"_s
                                        << u"抢跑，锁定"_s;
    QTest::newRow("false start, then open")
        << u"ready !丁@800 armed"_s << wholeQuestion << true << 3 << u"locked"_s << u"抢跑，锁定"_s;
    QTest::newRow("timed lock-out over") << u"ready !丁@800 armed"_s << std::optional<qint64>(100) << true << 3
                                         << u"armed"_s << u"可以抢答"_s;
    // With shown false the verdict is not shown, so the pressing team only learns that its press
    // counted.
    QTest::newRow("pressed, verdict waits")
        << u"armed 丙@1000"_s << wholeQuestion << false << 2 << u"pressed"_s << u"已抢答"_s;
    QTest::newRow("first") << u"armed 丙@1000 甲@1037"_s << wholeQuestion << true << 2 << u"first"_s << u"第一！"_s;
    QTest::newRow("second") << u"armed 丙@1000 甲@1037"_s << wholeQuestion << true << 0 << u"placed"_s
                            << u"第 2 名 +37 ms"_s;
    QTest::newRow("tied first") << u"armed 丙@1000 甲@1000"_s << wholeQuestion << true << 0 << u"first"_s
                                << u"并列第一！"_s;
    QTest::newRow("third behind a tie") << u"armed 丙@1000 甲@1000 乙@1005"_s << wholeQuestion << true << 1
                                        << u"placed"_s << u"第 3 名 +5 ms"_s;
    QTest::newRow("not pressed while others did")
        << u"armed 丙@1000"_s << wholeQuestion << true << 3 << u"armed"_s << u"可以抢答"_s;
    QTest::newRow("time up") << u"armed 丙@1000 closed"_s << wholeQuestion << true << 3 << u"closed"_s << u"时间到"_s;
    QTest::newRow("placed stays after time up")
        << u"armed 丙@1000 甲@1020 closed"_s << wholeQuestion << true << 0 << u"placed"_s << u"第 2 名 +20 ms"_s;
}

// A bare arbiter with four empty bindings stands for the board; each step of the round string is
// fed in order, and a press gives its team as the letter before '@' and its time as the digits
// after it.
void TestPhoneContestLink::teamView()
{
    QFETCH(QString, round);
    QFETCH(std::optional<qint64>, lockout);
    QFETCH(bool, shown);
    QFETCH(int, team);
    QFETCH(QString, phase);
    QFETCH(QString, words);

    const QString teams = u"甲乙丙丁"_s;
    BuzzerArbiter arbiter;
    arbiter.setBindings(QList<BuzzerBinding>(4));
    arbiter.setLockout({ lockout });
    for (const QString &step : round.split(u' ')) {
        if (step == u"ready"_s)
            arbiter.newQuestion(BuzzerArbiter::Phase::Ready);
        else if (step == u"armed"_s)
            arbiter.arm(900);
        else if (step == u"closed"_s)
            arbiter.close(5000);
        else if (step != u"idle"_s) {
            const bool falseStart = step.startsWith(u'!');
            const QString press = falseStart ? step.mid(1) : step;
            arbiter.press({ .time = press.mid(2).toLongLong(), .team = int(teams.indexOf(press.at(0))) });
        }
    }
    // The view is taken at time 1200, after every press and after arming at 900.
    const PhoneTeamView view = PhoneTeamView::of(arbiter, shown, team, 1200);
    QCOMPARE(view.words, words);
    QCOMPARE(view.phase, phase);
}

// The remote draws and opens a 抢答题; a phone-only team presses from its
// page; the remote and the page hear the verdict.
void TestPhoneContestLink::pagesFollowTheRound()
{
    // One remote page and the page of team 2 (丙) open from the server's links; both must receive a
    // first state before any command is sent.
    Fixture f;
    QVERIFY2(f.server.start(0), qPrintable(f.server.error()));
    PhonePage remote(f.server.remoteLink().url);
    PhonePage page(f.server.teamLinks().at(2).url);
    QTRY_COMPARE(page.latest(u"state"_s).value("words"_L1).toString(), u"等待出题"_s);
    QTRY_COMPARE(remote.latest(u"state"_s).value("teams"_L1).toArray().size(), 4);

    remote.socket.sendTextMessage(uR"({"kind":"command","command":"buzzer"})"_s);
    remote.socket.sendTextMessage(uR"({"kind":"command","command":"draw"})"_s);
    QTRY_COMPARE(remote.latest(u"state"_s).value("question"_L1).toString(), u"抢答一"_s);
    QCOMPARE(remote.latest(u"state"_s).value("answer"_L1).toString(), u"答案一"_s);
    QTRY_COMPARE(page.latest(u"state"_s).value("words"_L1).toString(), u"请听题"_s);

    // The round arms at board time 2000, so the press's placing can be checked against it.
    f.now = 2000;
    remote.socket.sendTextMessage(uR"({"kind":"command","command":"arm"})"_s);
    QTRY_COMPARE(page.latest(u"state"_s).value("words"_L1).toString(), u"可以抢答"_s);

    // The page's clock: its performance.now() is 500 when the program's steady clock is 2000 - serverAhead.
    page.socket.sendTextMessage(uR"({"kind":"ping","t":500})"_s);
    QTRY_VERIFY(!page.latest(u"pong"_s).isEmpty());
    // The pong carries the program's time at the ping, 2000 - 5000 = -3000.
    const qint64 answered = qint64(page.latest(u"pong"_s).value("p"_L1).toDouble());
    QCOMPARE(answered, 2000 - serverAhead);
    // Echoing t = 500, p = -3000 and r = 500 reports a zero round trip, so the phone time 500
    // matches program time -3000.
    page.socket.sendTextMessage(uR"({"kind":"sync","t":500,"p":%1,"r":500})"_s.arg(answered));
    // The remote and the page must both be listed as connections before the press is sent.
    QTRY_COMPARE(f.server.connections().size(), 2);
    f.now = 2040;
    // Phone time 530 is 30 ms after the sync, program time -2970, board time 2030, while the press
    // is heard at 2040; the next checks confirm 2030.
    page.socket.sendTextMessage(uR"({"kind":"press","t":530})"_s);
    QTRY_COMPARE(f.board.view().winner, u"丙"_s);
    QCOMPARE(f.board.arbiter().order().first().time, 2030);
    QTRY_COMPARE(page.latest(u"state"_s).value("words"_L1).toString(), u"第一！"_s);
    QTRY_COMPARE(remote.latest(u"state"_s).value("verdict"_L1).toObject().value("winner"_L1).toString(), u"丙"_s);

    // The remote's + adds the question's value to the team, as the host's button does.
    remote.socket.sendTextMessage(uR"({"kind":"command","command":"plus","team":2})"_s);
    // Only team 2 changes; team 1 staying at 0 shows that the + went to the team named in the
    // command.
    QTRY_COMPARE(f.contest.scores().at(2).score, 10);
    QCOMPARE(f.contest.scores().at(1).score, 0);
    remote.socket.sendTextMessage(uR"({"kind":"command","command":"minus","team":0})"_s);
    QTRY_COMPARE(f.contest.scores().at(0).score, -10);
    // The remote's own state follows the score change as well as the contest's stored scores.
    QTRY_COMPARE(remote.latest(u"state"_s).value("teams"_L1).toArray().at(0).toObject().value("score"_L1).toInt(), -10);
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPhoneContestLink)
#include "tst_phonecontestlink.moc"
