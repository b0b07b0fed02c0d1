// The phones in a real browser: Debian's chromium, headless, opens two teams'
// pages and the quiz master's remote from the links `quizhost --phone-links`
// prints, each as a phone of its own. The remote chooses 抢答题, draws and
// opens the round; each team's phone presses its button; the contest screen
// names the first team and the second with its gap, and each team's page
// says its place.

#include "E2eTest.h"
#include "HeadlessBrowser.h"
#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A port nobody listens on now.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// The lines of `quizhost --phone-links FOLDER`: name → URL.
QList<std::pair<QString, QString>> phoneLinks(const QString &folder, QString *why)
{
    const ProgramRun run = runWithoutDisplay({ u"--phone-links"_s, folder });
    if (!run.exited || run.status != 0) {
        *why = u"--phone-links failed: "_s + run.error;
        return {};
    }
    QList<std::pair<QString, QString>> links;
    for (const QString &text : run.output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = text.split(u'\t');
        if (fields.size() == 2)
            links.append({ fields.at(0), fields.at(1) });
    }
    return links;
}

// A team's page shows these words.
QString showsState(const QString &words)
{
    return u"document.getElementById('state').textContent === '%1'"_s.arg(words);
}

} // namespace

class TestPhonesE2e : public E2eTest
{
    Q_OBJECT
public:
    TestPhonesE2e()
        : E2eTest(Server::PerTestFunction, Program::Needed, { u"chromium"_s })
    {
    }

private Q_SLOTS:
    void roundFromTheRemoteAndTwoTeamsPhones();
};

void TestPhonesE2e::roundFromTheRemoteAndTwoTeamsPhones()
{
    TempContest &contest = contestFolder();
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    contest.addQuestion(u"抢答题"_s, u"哪支队伍的手机先按？"_s, u"甲"_s, u"20"_s, u"10"_s);
    for (const QString &name : { u"甲"_s, u"乙"_s, u"丙"_s })
        contest.addScore(name, 100);
    const quint16 port = freePort();
    QVERIFY(port != 0);
    contest.writeSettings("[myset]\nq=28\na=28\nsound=0\n[phones]\non=1\nport=" + QByteArray::number(port) + '\n');

    QString why;
    const QList<std::pair<QString, QString>> links = phoneLinks(contest.folder(), &why);
    QVERIFY2(links.size() == 4, qPrintable(why + u" links: "_s + QString::number(links.size())));
    QCOMPARE(links.at(0).first, u"甲"_s);
    QCOMPARE(links.at(1).first, u"乙"_s);
    QCOMPARE(links.at(3).first, u"主持人"_s);
    // The program names the hall's address; this test's browser reaches it on loopback.
    for (const auto &link : links)
        QCOMPARE(QUrl(link.second).port(), int(port));
    auto local = [](const QString &url) {
        QUrl loopback(url);
        loopback.setHost(u"127.0.0.1"_s);
        return loopback.toString();
    };

    LineProcess *screen = m_x->startProgram(QStringLiteral(QUIZHOST_E2E_PHONEPROBE), { contest.folder() });
    QVERIFY(screen);
    QVERIFY(screen->waitForLine(LineProcess::exactLine(u"phones"_s, QString::number(port))) >= 0);
    QVERIFY(screen->waitForLine(QRegularExpression(u"^ready$"_s)) >= 0);

    HeadlessBrowser browser;
    QVERIFY2(browser.start(&why), qPrintable(why));
    const QString first = browser.openPhonePage(local(links.at(0).second));
    const QString second = browser.openPhonePage(local(links.at(1).second));
    const QString remote = browser.openPhonePage(local(links.at(3).second));
    QVERIFY2(!first.isEmpty() && !second.isEmpty() && !remote.isEmpty(), qPrintable(browser.report()));
    QVERIFY2(browser.waitFor(first, showsState(u"等待出题"_s)), qPrintable(browser.report()));
    QVERIFY(browser.waitFor(second, showsState(u"等待出题"_s)));
    QCOMPARE(browser.text(first, u"#team"_s), u"甲"_s);
    QCOMPARE(browser.text(second, u"#team"_s), u"乙"_s);
    QVERIFY(browser.waitFor(remote, u"document.getElementById('connection').textContent === '已连接'"_s));

    // The remote draws a 抢答题: the teams' pages say to listen, a press now would be a false start.
    QVERIFY(browser.click(remote, u"#cmd-buzzer"_s));
    QVERIFY(browser.waitFor(remote, u"document.getElementById('type').textContent.indexOf('抢答题') >= 0"_s));
    QVERIFY(browser.click(remote, u"#cmd-draw"_s));
    QVERIFY(screen->waitForLine(LineProcess::exactLine(u"透明标签3"_s, u"20"_s)) >= 0);
    QVERIFY(browser.waitFor(remote, u"document.getElementById('question').textContent === '哪支队伍的手机先按？'"_s));
    QVERIFY(browser.waitFor(first, showsState(u"请听题"_s)));

    // Opened: both phones may press; 甲 first, 乙 some tens of milliseconds later.
    QVERIFY(browser.click(remote, u"#cmd-arm"_s));
    QVERIFY(browser.waitFor(first, showsState(u"可以抢答"_s)));
    QVERIFY(browser.waitFor(second, showsState(u"可以抢答"_s)));
    QVERIFY(browser.tap(first, u"#buzz"_s));
    QTest::qWait(80);
    QVERIFY(browser.tap(second, u"#buzz"_s));

    QVERIFY2(screen->waitForLine(LineProcess::exactLine(u"抢答胜者"_s, u"甲"_s)) >= 0, qPrintable(browser.report()));
    QVERIFY(screen->waitForLine(QRegularExpression(u"^抢答顺序 乙 \\+\\d+ ms$"_s)) >= 0);
    QCOMPARE(screen->count(QRegularExpression(u"^抢答胜者 乙"_s)), 0);
    QVERIFY(browser.waitFor(first, showsState(u"第一！"_s)));
    QVERIFY2(browser.waitFor(second, u"/^第 2 名 \\+\\d+ ms$/.test(document.getElementById('state').textContent)"_s),
        qPrintable(browser.text(second, u"#state"_s)));
    QVERIFY(browser.waitFor(remote, u"document.getElementById('verdict-winner').textContent.indexOf('甲') >= 0"_s));

    const QString shots = qEnvironmentVariable("QUIZHOST_E2E_SCREENSHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        const std::pair<QString, QString> pages[] { { u"first"_s, first }, { u"second"_s, second },
            { u"remote"_s, remote } };
        for (const auto &[name, session] : pages) {
            QFile file(shots + u"/phone-"_s + name + u".png"_s);
            if (file.open(QIODevice::WriteOnly))
                file.write(browser.screenshot(session));
        }
        m_x->screenshot(u"root"_s, shots + u"/contest-screen.png"_s);
    }
}

QTEST_GUILESS_MAIN(TestPhonesE2e)
#include "tst_phones_e2e.moc"
