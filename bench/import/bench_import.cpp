// Times 10,000 question rows from a workbook into the grid, per format: the
// reading of worksheet 1, its conversion into the grid's titles and rows and
// the bank editor taking them, called directly; and the same the way the bank
// editor runs it, read by the program run as its import child and handed back
// through a pipe and the event loop. Run by hand (run.sh); not a test.
#include "BackgroundImport.h"
#include "BankEditor.h"
#include "ImportChild.h"
#include "SheetImport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextStream>

#include <algorithm>
#include <ctime>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int repetitions = 15;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The CPU time of all the process's threads, in milliseconds.
double cpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The CPU time of the process's ended children, in milliseconds.
double childrenCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Wall and CPU milliseconds of one import; -1 when the file cannot be read.
struct Timing
{
    double wall = -1;
    double cpu = -1;
};

struct Timings
{
    QList<double> wall;
    QList<double> cpu;

    void add(Timing timing)
    {
        wall << timing.wall;
        cpu << timing.cpu;
    }
    QString text() const
    {
        return QString::number(median(wall), 'f', 1) + u" / "_s
            + QString::number(*std::min_element(wall.begin(), wall.end()), 'f', 1) + u" ("_s
            + QString::number(median(cpu), 'f', 1) + u')';
    }
};

Timing importOnce(const QString &path, qsizetype &rows)
{
    BankEditor editor;
    QElapsedTimer timer;
    const double cpuBefore = cpuMs();
    timer.start();
    const SheetImport::Result result = SheetImport::importWorkbook(path);
    editor.importGrid(result.grid.titles, result.grid.rows);
    const Timing timing { timer.nsecsElapsed() / 1e6, cpuMs() - cpuBefore };
    rows = editor.rowCount();
    return result.ok() ? timing : Timing();
}

// From the click's start of the read to the grid holding the rows, the
// child's start, reading and output included; CPU of both processes.
Timing windowPathOnce(const QString &path)
{
    BankEditor editor;
    BackgroundImport import;
    QEventLoop loop;
    bool read = false;
    QObject::connect(&import, &BackgroundImport::gridRead, [&](const ImportedGrid &grid) {
        editor.importGrid(grid.titles, grid.rows);
        read = true;
        loop.quit();
    });
    QObject::connect(&import, &BackgroundImport::failed, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    const double cpuBefore = cpuMs() + childrenCpuMs();
    timer.start();
    import.start(path);
    loop.exec();
    const Timing timing { timer.nsecsElapsed() / 1e6, cpuMs() + childrenCpuMs() - cpuBefore };
    return read ? timing : Timing();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream out(stdout);
    if (arguments.size() != 3) {
        out << "usage: bench_import WORKBOOK-DIR QUIZHOST-PROGRAM\n";
        return 2;
    }
    const QString dir = arguments.at(1);
    // The window runs the program itself as its import child.
    BackgroundImport::setChildForTesting(arguments.at(2), { QString::fromLatin1(ImportChild::option) });
    out << "milliseconds, median / best wall (median CPU) of " << repetitions << " runs\n"
        << "format  rows   called directly        the window's path (import child), target\n";
    for (const QString &format : { u"xls"_s, u"xlsx"_s, u"ods"_s, u"csv"_s }) {
        const QString path = dir + u"/bank."_s + format;
        Timings inProcess;
        Timings window;
        qsizetype rows = 0;
        importOnce(path, rows); // warm-up: page cache, first allocations
        for (int i = 0; i < repetitions; ++i) {
            inProcess.add(importOnce(path, rows));
            window.add(windowPathOnce(path));
        }
        out << qSetFieldWidth(6) << Qt::left << format << qSetFieldWidth(7) << rows << qSetFieldWidth(23)
            << inProcess.text() << qSetFieldWidth(0) << window.text() << " (target ≤ 150)" << '\n';
    }
    return 0;
}
