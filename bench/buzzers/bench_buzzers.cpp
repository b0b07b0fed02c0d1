// From a buzzer press to the winner's name on the contest screen: the time from
// the X server's timestamp of the round's first press to the end of the frame
// that shows the winner, handed to the X server. Ten teams press in bursts
// (xdotool, every key within a few milliseconds, in a random order) while the
// countdown ticks (buzzer_stops_countdown=0). run.sh makes the contest and
// starts Xvfb. Target: median <= 16 ms, 99th percentile <= 33 ms.
//
//   bench_buzzers <contest folder> [rounds, default 200]

#include "ContestState.h"
#include "FontSetup.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "ProgramPaths.h"
#include "ScoreboardState.h"
#include "XInputKeySource.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The keys of the ten teams, as font.ini [buzzers] holds them (run.sh).
const QStringList teamKeys { u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"0"_s };

// Xvfb's clock is the machine's monotonic clock in milliseconds; here to the microsecond.
double monotonicMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * (values.size() - 1) + 0.5))];
}

// Times the frame that first shows a winner: the window's update request is
// handled here, so its end is the moment the frame went to the X server.
class FrameWatch final : public QObject
{
public:
    FrameWatch(QWidget *window, QLabel *winner)
        : m_window(window)
        , m_winner(winner)
    {
    }

    void newRound() { m_firstPress = -1, m_measured = false; }
    void pressed(qint64 serverTime)
    {
        if (m_firstPress < 0 || serverTime < m_firstPress)
            m_firstPress = serverTime;
        m_arrivals.push_back(monotonicMs() - double(serverTime));
    }
    bool measured() const { return m_measured; }
    std::vector<double> latencies;
    std::vector<double> m_arrivals; // from the press to the program seeing it

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::UpdateRequest || m_measured || m_firstPress < 0
            || m_winner->text().isEmpty() || !m_winner->isVisible())
            return false;
        static_cast<QObject *>(m_window)->event(event); // the frame is painted and sent here
        latencies.push_back(monotonicMs() - double(m_firstPress));
        m_measured = true;
        return true;
    }

private:
    QWidget *m_window;
    QLabel *m_winner;
    qint64 m_firstPress = -1;
    bool m_measured = false;
};

void spin(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FontSetup::install();
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: bench_buzzers <contest folder> [rounds]\n";
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 200;
    ProgramPaths::setProgramFolder(folder);
    QDir::setCurrent(folder);
    MessageBox::setHandlerForTesting([&out](const QString &, const QString &text) { out << text << '\n'; });

    ContestState contest;
    ScoreboardState scoreboard;
    MainWindow window(contest, scoreboard);
    window.show();
    spin(500);
    auto *winner = window.findChild<QLabel *>(u"抢答胜者"_s);
    FrameWatch watch(&window, winner);
    window.installEventFilter(&watch);
    QObject::connect(XInputKeySource::instance(), &XInputKeySource::keyPressed, &watch,
        [&watch](const HeardPress &heard) { watch.pressed(heard.press.time); });

    ContestScreen &screen = window.contestScreen();
    screen.runCommand(ContestCommand::TypeBuzzer);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    int missed = 0;
    for (int round = 0; round < rounds; ++round) {
        screen.runCommand(ContestCommand::Draw);
        screen.runCommand(ContestCommand::StartCountdown);
        spin(QRandomGenerator::global()->bounded(50, 400)); // lets the countdown tick now and then
        watch.newRound();
        QStringList keys = teamKeys;
        std::shuffle(keys.begin(), keys.end(), *QRandomGenerator::global());
        QProcess xdotool;
        xdotool.start(u"xdotool"_s, QStringList { u"key"_s, u"--delay"_s, u"1"_s } + keys);
        QElapsedTimer waited;
        waited.start();
        while ((xdotool.state() != QProcess::NotRunning || !watch.measured()) && waited.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        missed += watch.measured() ? 0 : 1;
        spin(30);
    }
    const double cpu = cpuSeconds() - cpuBefore;
    if (watch.latencies.empty()) {
        out << "no winner was shown: are the buzzer keys in font.ini and XInput 2 there?\n";
        return 1;
    }
    out << u"%1 rounds of 10 teams (%2 without a measured frame), wall %3 s, CPU %4 s\n"_s.arg(rounds)
               .arg(missed)
               .arg(wall.elapsed() / 1000.0, 0, 'f', 1)
               .arg(cpu, 0, 'f', 2);
    out << u"press -> winner's frame handed to X: median %1 ms  p99 %2 ms  max %3 ms   (target: median <= 16, p99 <= 33)\n"_s
               .arg(percentile(watch.latencies, 0.5), 0, 'f', 2)
               .arg(percentile(watch.latencies, 0.99), 0, 'f', 2)
               .arg(percentile(watch.latencies, 1.0), 0, 'f', 2);
    out << u"press -> the program sees it: median %1 ms  p99 %2 ms\n"_s
               .arg(percentile(watch.m_arrivals, 0.5), 0, 'f', 2)
               .arg(percentile(watch.m_arrivals, 0.99), 0, 'f', 2);
    return 0;
}
