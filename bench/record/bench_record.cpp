// Times, in one run and interleaved, a score click with its row of 记分记录
// (one immediate transaction: read, update, insert, durable commit) and the
// click as it was before the record (the keyed update and the read back).
// Then the export of 10 teams, 2,000 record rows and 1,000 draws as .xlsx and
// .pdf. Prints min, median and 95th percentile in ms, and the process's CPU time.
//
// A click ends with a flush to disk, so its time is mostly the disk's; the
// same pair is timed without any flush to show the work of the click alone.
//
//   bench_record [clicks per variant, default 300] [exports, default 20]

#include "ContestDatabase.h"
#include "ContestRecord.h"
#include "DbConnection.h"
#include "Recordset.h"
#include "ResultsExport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Picks the element nearest to fraction p of a sorted, non-empty vector, rounding p × (n − 1) to
// the nearest index and clamping to the last. With 300 values and p = 0.95: 0.95 × 299 + 0.5 =
// 284.55, so index 284.
double percentile(const std::vector<double> &sorted, double p)
{
    const size_t index = std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5));
    return sorted[index];
}

// Takes the times by value so it can sort its own copy. It returns the median, which the callers
// use for the ratio and for the target check.
double report(const QString &label, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const double median = percentile(ms, 0.5);
    QTextStream(stdout) << u"  "_s << label.leftJustified(34) << u" n="_s << ms.size() << u"  min="_s
                        << QString::number(ms.front(), 'f', 3) << u"  median="_s << QString::number(median, 'f', 3)
                        << u"  p95="_s << QString::number(percentile(ms, 0.95), 'f', 3) << u" ms"_s << Qt::endl;
    return median;
}

// Nanoseconds divided by a million, so fractions of a millisecond are kept.
double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// std::clock counts processor time of the whole process, so only the difference between two
// readings is meaningful.
double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// The click before the record: added to the row by its key, read back, one transaction.
void clickWithoutRecord(DbConnection &connection, qint64 rowId, int points)
{
    // The clause "between -2147483648 and 2147483647" makes an addition that would leave the
    // 32-bit range match no row instead of overflowing. coalesce counts an empty score as 0. The
    // read back is discarded; it is done only so its cost is timed, and the update's outcome
    // decides the transaction.
    connection.inTransaction([&]() -> Outcome {
        const Outcome updated = connection.execute(u"update 分数 set 分数 = coalesce(分数, 0) + ?1 where rowid = ?2 "
                                                   "and coalesce(分数, 0) + ?1 between -2147483648 and 2147483647"_s,
            { points, rowId });
        Recordset back;
        back.setConnection(&connection);
        back.open(u"select 分数 from 分数 where rowid = ?"_s, { rowId });
        return updated;
    });
}

// Ordered by id, so i % ids.size() visits the rows in the same order on every pass.
QList<qint64> rowIds(DbConnection &connection)
{
    QList<qint64> ids;
    Recordset rows;
    rows.setConnection(&connection);
    rows.open(u"select rowid as r from 分数 order by id"_s);
    for (rows.moveFirst(); !rows.atEnd(); rows.moveNext())
        ids.append(rows.readInteger(u"r"_s));
    return ids;
}

void timeClicks(DbConnection &connection, int clicks, const QString &label)
{
    ContestRecord record(connection);
    const QList<qint64> ids = rowIds(connection);
    std::vector<double> with;
    std::vector<double> without;
    QElapsedTimer clock;
    for (int i = 0; i < clicks; ++i) {
        const qint64 id = ids.at(i % ids.size());
        // The sign flips after each full pass, so scores swing back instead of drifting. With 10
        // rows, clicks 0–9 add 10 and clicks 10–19 subtract 10.
        const int points = (i / ids.size()) % 2 ? -10 : 10;
        // Both variants are timed on each iteration, one right after the other, so any drift in
        // disk or cache speed affects them alike.
        clock.start();
        clickWithoutRecord(connection, id, points);
        without.push_back(msSince(clock));
        clock.start();
        if (!record.changeScore(id, points).written())
            qFatal("a click was not written");
        with.push_back(msSince(clock));
    }
    QTextStream(stdout) << label << Qt::endl;
    const double a = report(u"click without the record"_s, without);
    const double b = report(u"click with its record row"_s, with);
    // Median with the record divided by median without it. For example, 6.0 / 5.0 gives 1.200.
    QTextStream(stdout) << u"  ratio of medians "_s << QString::number(b / a, 'f', 3) << u"  (target: within 1.2)"_s
                        << Qt::endl;
}

void fillRecord(DbConnection &connection)
{
    // One transaction around all the writes, so the 1,990 score rows and 1,000 draws are committed
    // once rather than flushed row by row.
    connection.inTransaction([&]() -> Outcome {
        const QList<qint64> ids = rowIds(connection);
        ContestRecord record(connection);
        // 2000 − 10 because the roster written before this already left 10 record rows.
        for (int i = 0; i < 2000 - 10; ++i)
            record.changeScore(ids.at(i % ids.size()), i % 3 ? 10 : -10);
        for (int i = 0; i < 1000; ++i) {
            ContestRecordWrites::recordDraw(connection,
                { i + 1, i + 1, i % 2 ? u"必答题"_s : u"风险题"_s, u"20"_s,
                    u"第%1题：下列哪一项是正确的？请说明理由。"_s.arg(i + 1), u"第%1题的答案"_s.arg(i + 1) });
        }
        return Outcome::success();
    });
}

void timeExport(DbConnection &connection, const QString &target, const QByteArray &banner, int runs, double limit)
{
    std::vector<double> ms;
    QElapsedTimer clock;
    const double cpuBefore = cpuSeconds();
    for (int i = 0; i < runs; ++i) {
        clock.start();
        const Outcome written = ResultsExport::write(connection, target, banner);
        ms.push_back(msSince(clock));
        if (!written)
            qFatal("%s", qPrintable(written.error));
    }
    // Processor milliseconds per run. For example, 2 s over 20 runs gives 100 ms.
    const double cpu = (cpuSeconds() - cpuBefore) * 1000 / runs;
    const double median = report(u"export "_s + QFileInfo(target).suffix(), ms);
    // The size is that of the file left by the last run. The target is met when the median is at
    // or below the limit.
    QTextStream(stdout) << u"    CPU per export "_s << QString::number(cpu, 'f', 1) << u" ms, "_s
                        << QFile(target).size() << u" bytes  (target: "_s << limit << u" ms) "_s
                        << (median <= limit ? u"met"_s : u"MISSED"_s) << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before the application exists, so painting for the exports runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int clicks = args.size() > 1 ? args.at(1).toInt() : 300;
    const int runs = args.size() > 2 ? args.at(2).toInt() : 20;

    // The folder and the database in it are removed when this goes out of scope.
    QTemporaryDir folder;
    const QString path = ContestDatabase::filePath(folder.path());
    if (const Outcome made = ContestDatabase::createFile(path); !made)
        qFatal("%s", qPrintable(made.error));
    DbConnection connection;
    connection.open(path);
    QStringList teams;
    for (int i = 1; i <= 10; ++i)
        teams.append(u"第%1队"_s.arg(i));
    ContestRecordWrites::replaceRoster(connection, teams, 100);

    const double cpuBefore = cpuSeconds();
    timeClicks(connection, clicks, u"Score clicks, each committed with a full flush (the program's settings):"_s);
    QTextStream(stdout) << u"  CPU time of both "_s << QString::number((cpuSeconds() - cpuBefore) * 1000, 'f', 0)
                        << u" ms for "_s << 2 * clicks << u" clicks"_s << Qt::endl;
    // Commits no longer wait for the disk. FULL is restored before the exports.
    connection.execute(u"PRAGMA synchronous = OFF"_s);
    timeClicks(connection, clicks, u"The same without any flush (the work of the click alone):"_s);
    connection.execute(u"PRAGMA synchronous = FULL"_s);

    // 10 teams; 2,000 record rows (10 of them the roster) and 1,000 draws.
    connection.execute(u"delete from 记分记录"_s);
    connection.execute(u"delete from 抽题记录"_s);
    ContestRecordWrites::replaceRoster(connection, teams, 100);
    // Keeps only rows from the first roster row on, so the record starts with just the roster's
    // rows.
    connection.execute(u"delete from 记分记录 where 序号 < (select min(序号) from 记分记录 where 操作 = '名单')"_s);
    fillRecord(connection);
    // Saved and read back so the export gets the bytes of an encoded JPEG file, not raw pixels.
    QImage banner(1024, 125, QImage::Format_RGB32);
    banner.fill(Qt::darkGreen);
    banner.save(folder.filePath(u"banner.jpg"_s));
    QFile bannerFile(folder.filePath(u"banner.jpg"_s));
    bannerFile.open(QIODevice::ReadOnly);
    const QByteArray bannerBytes = bannerFile.readAll();
    QTextStream(stdout) << u"Export of 10 teams, 2,000 record rows and 1,000 draws (whole call: read, build, save):"_s
                        << Qt::endl;
    // Limits in ms: 100 for .xlsx, 300 for .pdf and 100 for .csv.
    timeExport(connection, folder.filePath(u"成绩.xlsx"_s), bannerBytes, runs, 100);
    timeExport(connection, folder.filePath(u"成绩.pdf"_s), bannerBytes, runs, 300);
    timeExport(connection, folder.filePath(u"成绩.csv"_s), bannerBytes, runs, 100);
    return 0;
}
