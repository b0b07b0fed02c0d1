// Times 10,000 question rows from a workbook into the grid, per format: the
// reading of worksheet 1, its conversion into the grid's titles and rows and
// the bank editor taking them, in this process; and the same through the
// program's --import-preview command in a child process, as the bank editor
// runs it. Run by hand (run.sh); not a test.
#include "BankEditor.h"
#include "ImportPreview.h"
#include "SheetImport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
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

double childOnce(const QString &program, const QString &path)
{
    BankEditor editor;
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, { u"--import-preview"_s, path });
    process.waitForFinished(60'000);
    const auto grid = ImportPreview::fromText(process.readAllStandardOutput());
    if (grid)
        editor.importGrid(grid->titles, grid->rows);
    const double ms = timer.nsecsElapsed() / 1e6;
    return grid ? ms : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream out(stdout);
    if (arguments.size() != 3) {
        out << "usage: bench_import WORKBOOK-DIR QUIZHOST\n";
        return 2;
    }
    const QString dir = arguments.at(1);
    const QString program = arguments.at(2);
    out << "format  rows   in-process median / best (ms)   through the child (the window's path): median ms, target\n";
    for (const QString &format : { u"xls"_s, u"xlsx"_s, u"ods"_s, u"csv"_s }) {
        const QString path = dir + u"/bank."_s + format;
        QList<double> inProcess;
        QList<double> child;
        qsizetype rows = 0;
        importOnce(path, rows); // warm-up: page cache, first allocations
        for (int i = 0; i < repetitions; ++i) {
            inProcess << importOnce(path, rows);
            child << childOnce(program, path);
        }
        out << qSetFieldWidth(6) << Qt::left << format << qSetFieldWidth(7) << rows << qSetFieldWidth(0)
            << QString::number(median(inProcess), 'f', 1) << " / "
            << QString::number(*std::min_element(inProcess.begin(), inProcess.end()), 'f', 1) << "            "
            << QString::number(median(child), 'f', 1)
            << (format == u"xlsx"_s || format == u"ods"_s ? " (target ≤ 60)" : " (target ≤ 50)") << '\n';
    }
    return 0;
}
