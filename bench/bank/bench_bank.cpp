// Times the bank editor on large banks: the rows read into the editor, the
// window built, shown and painted once, and a save of 10,000 rows (one
// transaction with a full disk sync). Prints min, median and max in ms of
// wall-clock time and of the process's CPU time (which a busy machine does not inflate).
//
//   bench_bank [runs, default 7]
// Runs on the offscreen platform unless QT_QPA_PLATFORM or DISPLAY says otherwise.

#include "BankEditor.h"
#include "BankWindow.h"
#include "ContestDatabase.h"
#include "DbConnection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QList<Question> makeBank(int size)
{
    QList<Question> bank;
    bank.reserve(size);
    for (int i = 0; i < size; ++i) {
        Question q;
        const int slot = i % 10;
        q.type = slot < 4 ? u"必答题"_s : slot < 7 ? u"抢答题"_s : u"风险题"_s;
        q.value = QString::number(10 * (1 + (i / 10) % 3));
        q.text = u"第%1题：下列哪一项是正确的？请说明理由，并举出一个例子。"_s.arg(i + 1);
        q.answer = u"第%1题的答案"_s.arg(i + 1);
        q.timeLimit = u"30"_s;
        q.drawnFlag = (i / 7) % 10 == 0 ? u"1"_s : u"0"_s;
        bank << q;
    }
    return bank;
}

bool makeContest(const QString &folder, int size)
{
    const QString path = ContestDatabase::filePath(folder);
    if (!ContestDatabase::createFile(path))
        return false;
    DbConnection connection;
    return connection.open(path) && ContestDatabase::replaceQuestions(connection, makeBank(size));
}

struct Times
{
    std::vector<double> wall;
    std::vector<double> cpu; // the program's own work, without waits for the disk or other processes
};

QString summary(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return u"min %1  median %2  max %3"_s.arg(QString::number(times.front(), 'f', 1),
        QString::number(times[times.size() / 2], 'f', 1), QString::number(times.back(), 'f', 1));
}

void report(QTextStream &out, const QString &label, const Times &times)
{
    out << label.leftJustified(46) << u" wall "_s << summary(times.wall) << u" | cpu "_s << summary(times.cpu)
        << u" ms\n"_s;
    out.flush();
}

double processCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

Times timeRuns(int runs, const std::function<void()> &work)
{
    Times times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const double cpuStart = processCpuMs();
        timer.start();
        work();
        times.wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        times.cpu.push_back(processCpuMs() - cpuStart);
    }
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    QTextStream out(stdout);

    for (const int size : { 10000, 50000 }) {
        QTemporaryDir dir;
        if (!dir.isValid() || !makeContest(dir.path(), size)) {
            out << "could not build the bank\n";
            return 1;
        }
        report(out, u"open, rows only (%1 questions)"_s.arg(size), timeRuns(runs, [&] {
            BankEditor editor;
            editor.open(dir.path());
        }));
        report(out, u"open, window shown and painted (%1)"_s.arg(size), timeRuns(runs, [&] {
            BankWindow window(dir.path());
            window.show();
            (void)window.grab(); // one whole paint of the window and its grid
            QApplication::processEvents();
        }));
    }

    QTemporaryDir dir;
    if (!dir.isValid() || !makeContest(dir.path(), 10000))
        return 1;
    BankEditor editor;
    editor.open(dir.path());
    report(out, u"save 10000 rows (one transaction, full sync)"_s, timeRuns(runs, [&] {
        editor.markAllUndrawn();
        if (!editor.saveBank())
            out << "save failed\n";
    }));
    return 0;
}
