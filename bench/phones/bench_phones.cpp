// The phones at scale, on the real contest screen built in this process as the
// program builds it, with the phones' server and its link to the contest;
// the phones are simulated by bench_phones_client, a process of its own.
//
//   1. 200 phones connected: the time from a draw to each phone's new state,
//      the program's processor use while idle with them, and its memory
//      beside what it used before the server started.
//   2. Press to verdict over loopback with no added delay: from the phone's
//      press leaving the client to the frame in which the contest screen's
//      winner label painted that team's name (handed to X).
//   3. Fairness: ten phones, each with a one-way delay of 5 to 150 ms in each
//      direction and ±10 ms jitter on every message; two or three teams
//      press 10 to 50 ms apart in real time; the order shown must be the real
//      order. The first winner shown counts: a verdict that changes later is
//      a wrong one.
//
//   bench_phones <contest folder> <bench_phones_client> [fairness rounds, 1000] [press rounds, 200]
//
// The folder holds ten teams and a 抢答题 for every draw (run.sh makes one).

#include "BenchSupport.h"
#include "BuzzerBoard.h"
#include "ContestApp.h"
#include "FontSetup.h"
#include "FrameWatch.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "PhoneServer.h"
#include "PhonesInContest.h"
#include "ProgramPaths.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int scalePhones = 200;
constexpr int draws = 20; // and as many without phones first
constexpr int idleSeconds = 20;
constexpr int teams = 10;

// The load client: its lines kept in order.
class Client
{
public:
    bool start(const QString &program, const QStringList &urls)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] {
            while (m_process.canReadLine())
                m_lines.append(QString::fromUtf8(m_process.readLine()).trimmed());
        });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, urls);
        return m_process.waitForStarted(10000);
    }
    void send(const QString &line) { m_process.write((line + u'\n').toUtf8()); }
    // The next line that starts with these words, waiting for it.
    QString take(const QString &start, int timeoutMs = 30000)
    {
        QString found;
        waitUntil(
            [&] {
                for (qsizetype i = 0; i < m_lines.size(); ++i) {
                    if (m_lines.at(i).startsWith(start)) {
                        found = m_lines.takeAt(i);
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
    }
    ~Client()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
    QStringList m_lines;
};

struct Contest
{
    ContestApp &app;
    MainWindow &window;

    BuzzerBoard &board() { return app.buzzerBoard(); }
    // A 抢答题 drawn: the teams listen.
    void draw()
    {
        window.contestScreen().runCommand(ContestCommand::TypeBuzzer);
        window.contestScreen().runCommand(ContestCommand::Draw);
    }
    void drawAndArm()
    {
        draw();
        // What the host's Ctrl+K does: the round opens without the countdown.
        app.buzzerBoard().armByHost();
    }
    QList<int> order() const
    {
        QList<int> pressed;
        for (const BuzzerArbiter::Entry &entry : app.buzzerBoard().arbiter().order())
            pressed << entry.team;
        return pressed;
    }
};

// The contest screen alone after the same draws: the phones' memory is told
// beside its memory, their draw beside its draw.
struct WithoutPhones
{
    double memoryMb = 0;
    QList<double> drawMs;
};

WithoutPhones withoutPhones(Contest &contest)
{
    WithoutPhones baseline;
    for (int i = 0; i < draws; ++i) {
        contest.window.contestScreen().runCommand(ContestCommand::TypeCompulsory);
        settle(300);
        const double drawn = steadyMs();
        contest.draw();
        baseline.drawMs << steadyMs() - drawn;
        settle(200);
    }
    settle(1000);
    baseline.memoryMb = residentMb();
    return baseline;
}

bool scale(QTextStream &out, Client &client, Contest &contest, const WithoutPhones &baseline)
{
    // 160 teams' phones (16 for each of ten teams, the most a team may have) and 40 remotes.
    client.send(u"open %1 0 1"_s.arg(scalePhones));
    const QString opened = client.take(u"opened"_s, 120000);
    if (opened != u"opened %1 0"_s.arg(scalePhones)) {
        out << u"not every simulated phone joined: "_s << opened << u'\n';
        return false;
    }
    settle(1000);
    QList<double> latencies;
    QList<double> drawing; // the draw command itself: the bank read, the card, the overlay
    QList<double> firsts; // the first phone told
    QList<double> afterCommand; // the phones' own part: from the end of the draw command
    int missing = 0;
    for (int i = 0; i < draws; ++i) {
        // 必答题 first: the teams' pages wait again, so the draw changes every page.
        contest.window.contestScreen().runCommand(ContestCommand::TypeCompulsory);
        settle(300);
        const double drawn = steadyMs();
        contest.draw();
        drawing << steadyMs() - drawn;
        settle(500);
        client.send(u"latency %1 ready"_s.arg(drawn, 0, 'f', 3));
        const QStringList words = client.take(u"latency"_s).split(u' ', Qt::SkipEmptyParts);
        missing += words.value(1).toInt();
        QList<double> these;
        for (const QString &value : words.mid(2))
            these << value.toDouble();
        latencies += these;
        if (!these.isEmpty())
            firsts << percentile(these, 0);
        for (double value : these)
            afterCommand << value - drawing.last();
    }
    const double p99 = percentile(latencies, 0.99);
    out << u"draw to each phone's new state, %1 phones, %2 draws: median %3 ms, p99 %4 ms, max %5 ms, missing %6"_s
               .arg(scalePhones)
               .arg(draws)
               .arg(percentile(latencies, 0.5), 0, 'f', 1)
               .arg(p99, 0, 'f', 1)
               .arg(percentile(latencies, 1), 0, 'f', 1)
               .arg(missing)
        << u"\n  of which the draw command itself: median %1 ms, max %2 ms (without phones: median %3 ms, max %4 ms); "
           "the first phone told: median %5 ms; from the end of the draw command to each phone: median %6 ms, p99 %7 ms"_s
               .arg(percentile(drawing, 0.5), 0, 'f', 1)
               .arg(percentile(drawing, 1), 0, 'f', 1)
               .arg(percentile(baseline.drawMs, 0.5), 0, 'f', 1)
               .arg(percentile(baseline.drawMs, 1), 0, 'f', 1)
               .arg(percentile(firsts, 0.5), 0, 'f', 1)
               .arg(percentile(afterCommand, 0.5), 0, 'f', 1)
               .arg(percentile(afterCommand, 0.99), 0, 'f', 1)
        << "\n  target: p99 at most 50 ms, none missing\n";

    settle(2000);
    const double cpuBefore = processorMs();
    QElapsedTimer wall;
    wall.start();
    settle(idleSeconds * 1000);
    const double share = (processorMs() - cpuBefore) / double(wall.elapsed()) * 100.0;
    const double memory = residentMb() - baseline.memoryMb;
    out << u"idle with %1 phones connected, %2 s: processor %3 % of a core\n  target: under 2 %\n"_s.arg(scalePhones)
               .arg(idleSeconds)
               .arg(share, 0, 'f', 2);
    out << u"memory with %1 phones connected: %2 MB more than without phones\n"
           "  target: under 20 MB\n"_s.arg(scalePhones)
               .arg(memory, 0, 'f', 1);
    out.flush();
    return p99 <= 50 && missing == 0 && share < 2 && memory < 20;
}

bool pressToVerdict(QTextStream &out, FrameWatch &app, Client &client, Contest &contest, int rounds)
{
    auto *winner = contest.window.findChild<QLabel *>(u"抢答胜者"_s);
    client.send(u"open %1 0 2"_s.arg(teams));
    if (!winner || client.take(u"opened"_s, 60000) != u"opened %1 0"_s.arg(teams)) {
        out << "no winner label, or the phones did not join\n";
        return false;
    }
    settle(1000);
    QList<double> latencies;
    QList<double> waits;
    for (int round = 0; round < rounds; ++round) {
        contest.drawAndArm();
        settle(60);
        const int team = round % teams;
        const QString name = contest.board().teamNames().value(team);
        double shown = -1;
        app.watch(
            winner, [&] { return winner->isVisible() && winner->text() == name; }, [&](double at) { shown = at; });
        client.send(u"press %1 %2"_s.arg(round).arg(team));
        const QString sent = client.take(u"sent %1 "_s.arg(round), 5000);
        if (!waitUntil([&] { return shown >= 0; }, 5000) || sent.isEmpty()) {
            app.cancel();
            out << u"round %1: no verdict for %2 on the contest screen\n"_s.arg(round).arg(name);
            return false;
        }
        latencies << shown - sent.section(u' ', 2, 2).toDouble();
        waits << double(contest.board().verdictWait());
    }
    const double median = percentile(latencies, 0.5);
    const double p99 = percentile(latencies, 0.99);
    // The window the verdict waits for phones on slower links: half the
    // slowest recent clock round trip, which a busy machine lengthens even on loopback.
    const double window = percentile(waits, 0.5);
    out << u"press to verdict on the contest screen, loopback, %1 rounds: median %2 ms, p99 %3 ms, max %4 ms; "
           "the verdict's waiting window: median %5 ms, largest %6 ms\n"
           "  target: median at most 20 ms, p99 at most 40 ms, plus the window (here %7 and %8 ms)\n"_s.arg(rounds)
               .arg(median, 0, 'f', 1)
               .arg(p99, 0, 'f', 1)
               .arg(percentile(latencies, 1), 0, 'f', 1)
               .arg(window, 0, 'f', 0)
               .arg(percentile(waits, 1), 0, 'f', 0)
               .arg(20 + window, 0, 'f', 0)
               .arg(40 + window, 0, 'f', 0);
    out.flush();
    return median <= 20 + window && p99 <= 40 + window;
}

bool fairness(QTextStream &out, Client &client, Contest &contest, int rounds)
{
    client.send(u"open %1 1 3"_s.arg(teams));
    if (client.take(u"opened"_s, 60000) != u"opened %1 0"_s.arg(teams)) {
        out << "the delayed phones did not join\n";
        return false;
    }
    settle(3000);
    QRandomGenerator random(4);
    int right = 0, counted = 0, tooClose = 0;
    QList<int> firstShown;
    QObject::connect(&contest.board(), &BuzzerBoard::viewChanged, &contest.window, [&] {
        if (firstShown.isEmpty() && contest.board().isVerdictShown())
            firstShown = contest.order();
    });
    for (int round = 0; round < rounds; ++round) {
        contest.drawAndArm();
        settle(30);
        firstShown.clear();
        QList<int> phones;
        const int pressing = 2 + int(random.bounded(2));
        while (phones.size() < pressing) {
            const int team = int(random.bounded(teams));
            if (!phones.contains(team))
                phones << team;
        }
        const int gap = 10 + int(random.bounded(41));
        QStringList words { u"race"_s, QString::number(round), QString::number(gap) };
        for (int phone : phones)
            words << QString::number(phone);
        client.send(words.join(u' '));
        const QString real = client.take(u"real %1 "_s.arg(round), 5000);
        // Every press arrives within 160 ms; the verdict waits 150 ms at most.
        settle(450);
        QList<std::pair<double, int>> pressed;
        for (const QString &item : real.split(u' ').mid(2))
            pressed.append({ item.section(u'@', 1).toDouble(), item.section(u'@', 0, 0).toInt() });
        std::sort(pressed.begin(), pressed.end());
        bool apart = pressed.size() == pressing;
        QList<int> realOrder;
        for (qsizetype k = 0; k < pressed.size(); ++k) {
            realOrder << pressed.at(k).second;
            if (k > 0 && pressed.at(k).first - pressed.at(k - 1).first < 10)
                apart = false;
        }
        if (!apart) {
            ++tooClose;
            continue;
        }
        ++counted;
        if (contest.order() == realOrder && firstShown.value(0, -1) == realOrder.first())
            ++right;
    }
    const double share = counted ? 100.0 * right / counted : 0;
    out << u"fairness, %1 rounds with links of 5 to 150 ms each way ±10 ms: the order shown was the real order in "
           "%2 of %3 rounds (%4 %); %5 rounds left out, their presses less than 10 ms apart in the end\n"
           "  target: at least 99 % of rounds\n"_s.arg(rounds)
               .arg(right)
               .arg(counted)
               .arg(share, 0, 'f', 1)
               .arg(tooClose);
    out.flush();
    return share >= 99;
}

} // namespace

int main(int argc, char *argv[])
{
    FrameWatch app(argc, argv);
    FontSetup::install();
    QTextStream out(stdout);
    if (argc < 3) {
        out << "usage: bench_phones <contest folder> <bench_phones_client> [fairness rounds] [press rounds]\n";
        return 2;
    }
    if (!ProgramPaths::useContestFolder(QString::fromLocal8Bit(argv[1]))) {
        out << "bench_phones: not a contest folder\n";
        return 2;
    }
    const int fairRounds = argc > 3 ? std::max(1, atoi(argv[3])) : 1000;
    const int pressRounds = argc > 4 ? std::max(1, atoi(argv[4])) : 200;
    QStringList messages;
    MessageBox::setHandlerForTesting([&messages](const QString &, const QString &text) { messages << text; });

    ContestApp program;
    MainWindow &window = program.mainWindow();
    window.show();
    settle(1000);
    if (program.buzzerBoard().teamNames().size() != teams) {
        out << u"bench_phones: %1 teams; %2 are needed\n"_s.arg(program.buzzerBoard().teamNames().size()).arg(teams);
        return 2;
    }
    Contest contest { program, window };
    const WithoutPhones baseline = withoutPhones(contest);

    // The phones as the program starts them (font.ini [phones] on=1).
    PhonesInContest phones(program);
    PhoneServer &server = phones.server();
    server.setLanAddress(QHostAddress(QHostAddress::LocalHost));
    if (!server.isListening()) {
        out << u"bench_phones: the phones' server is off: "_s << server.error() << u'\n';
        return 2;
    }

    QStringList urls { server.remoteLink().url.toString() };
    for (const PhoneLink &phoneLink : server.teamLinks())
        urls << phoneLink.url.toString();
    Client client;
    if (!client.start(QString::fromLocal8Bit(argv[2]), urls)) {
        out << "bench_phones: the load client does not start\n";
        return 2;
    }
    bool met = scale(out, client, contest, baseline);
    met = pressToVerdict(out, app, client, contest, pressRounds) && met;
    met = fairness(out, client, contest, fairRounds) && met;
    if (!messages.isEmpty())
        out << u"messages: "_s << messages.join(u" | "_s) << u'\n';
    return met ? 0 : 1;
}
