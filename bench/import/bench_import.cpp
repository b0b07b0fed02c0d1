// Times 10,000 question rows from a workbook into the grid, per format: the
// reading of worksheet 1, its conversion into the grid's titles and rows and
// the bank editor taking them, called directly; and the same the way the bank
// editor runs it, read on a thread of its own and handed back through the
// event loop. Run by hand (run.sh); not a test.
#include "BackgroundImport.h"
#include "BankEditor.h"
#include "SheetImport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextStream>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int repetitions = 15;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Milliseconds of one in-process import; -1 when the file cannot be read.
double importOnce(const QString &path, qsizetype &rows)
{
    BankEditor editor;
    QElapsedTimer timer;
    timer.start();
    const SheetImport::Result result = SheetImport::importWorkbook(path);
    editor.importGrid(result.grid.titles, result.grid.rows);
    const double ms = timer.nsecsElapsed() / 1e6;
    rows = editor.rowCount();
    return result.ok() ? ms : -1;
}

// Milliseconds from the click's start of the read to the grid holding the rows.
double windowPathOnce(const QString &path)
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
    timer.start();
    import.start(path);
    loop.exec();
    const double ms = timer.nsecsElapsed() / 1e6;
    return read ? ms : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream out(stdout);
    if (arguments.size() != 2) {
        out << "usage: bench_import WORKBOOK-DIR\n";
        return 2;
    }
    const QString dir = arguments.at(1);
    out << "format  rows   called directly: median / best (ms)   the window's path (own thread): median / best (ms), "
           "target\n";
    for (const QString &format : { u"xls"_s, u"xlsx"_s, u"ods"_s, u"csv"_s }) {
        const QString path = dir + u"/bank."_s + format;
        QList<double> inProcess;
        QList<double> window;
        qsizetype rows = 0;
        importOnce(path, rows); // warm-up: page cache, first allocations
        for (int i = 0; i < repetitions; ++i) {
            inProcess << importOnce(path, rows);
            window << windowPathOnce(path);
        }
        out << qSetFieldWidth(6) << Qt::left << format << qSetFieldWidth(7) << rows << qSetFieldWidth(0)
            << QString::number(median(inProcess), 'f', 1) << " / "
            << QString::number(*std::min_element(inProcess.begin(), inProcess.end()), 'f', 1) << "                 "
            << QString::number(median(window), 'f', 1) << " / "
            << QString::number(*std::min_element(window.begin(), window.end()), 'f', 1)
            << (format == u"xlsx"_s || format == u"ods"_s ? " (target ≤ 60)" : " (target ≤ 50)") << '\n';
    }
    return 0;
}
