// Reading in a child process: the same grid or message as reading in place,
// and a message instead of a crash, a hang or a cancelled read's leftovers.
#include "IsolatedImport.h"
#include "SheetImport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Both directories come from build-time defines: readable fixtures, and inputs known to crash the
// reading libraries.
const QString fixtures = QStringLiteral(QUIZHOST_FIXTURES);
const QString crashers = QStringLiteral(QUIZHOST_CRASHERS);

// grid is set only when gridRead arrived. message holds the failed text, or "(no answer)" when
// neither signal came in time.
struct Outcome
{
    std::optional<ImportedGrid> grid;
    QString message;
};

// Both signals are connected before start, so an answer that arrives quickly is not missed. The
// lambdas capture locals by reference, which holds because import is destroyed before the function
// returns.
Outcome runImport(const QString &path, int timeLimitMs = 60'000)
{
    IsolatedImport import;
    import.setTimeLimit(timeLimitMs);
    Outcome outcome;
    bool done = false;
    QObject::connect(&import, &IsolatedImport::gridRead, [&](const ImportedGrid &grid) {
        outcome.grid = grid;
        done = true;
    });
    QObject::connect(&import, &IsolatedImport::failed, [&](const QString &message) {
        outcome.message = message;
        done = true;
    });
    import.start(path);
    // The event loop runs until one signal has fired or the time limit plus 30 s has passed; with
    // the 1000 ms hang test that is 31000 ms. On timeout the marker message makes the caller's
    // checks fail and show it.
    if (!QTest::qWaitFor([&] { return done; }, timeLimitMs + 30'000))
        outcome.message = u"(no answer)"_s;
    return outcome;
}

} // namespace

class TestIsolatedImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameAsReadingInPlace_data();
    void sameAsReadingInPlace();
    void libraryCrashGivesTheMessage_data();
    void libraryCrashGivesTheMessage();
    void hangIsEnded();
    void cancelReportsNothing();
    void missingReaderProgram();

private:
    // A directory for the whole test case; the ".hang" paths in it are never created, since the
    // probe acts on the suffix alone.
    QTemporaryDir m_dir;
};

void TestIsolatedImport::initTestCase()
{
    // Every test runs the probe as its reader program; missingReaderProgram swaps it and sets it
    // back.
    IsolatedImport::setReaderProgram(QStringLiteral(QUIZHOST_IMPORT_PROBE));
}

void TestIsolatedImport::sameAsReadingInPlace_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("xlsx") << fixtures + u"/multiline.xlsx"_s;
    QTest::newRow("xls") << fixtures + u"/column27.xls"_s;
    QTest::newRow("unreadable") << fixtures + u"/root_paths.xlsx"_s;
    QTest::newRow("missing") << fixtures + u"/没有这个文件.xlsx"_s;
    // The child's message names the path, line breaks and all.
    const QString folder = m_dir.filePath(u"第一行\n第二行"_s);
    QVERIFY(QDir().mkpath(folder));
    QFile::copy(fixtures + u"/root_paths.xlsx"_s, folder + u"/坏的.xlsx"_s);
    QTest::newRow("unreadable, a line break in the path") << folder + u"/坏的.xlsx"_s;
    // This file is never created, so the read fails as a missing file, with the line break in both
    // the folder and the file name.
    QTest::newRow("missing, a line break in the path") << folder + u"/没有\n这个文件.xlsx"_s;
}

void TestIsolatedImport::sameAsReadingInPlace()
{
    QFETCH(QString, path);
    // Reading in place is the reference: the isolated read must give the same grid, or exactly the
    // same message.
    const SheetImport::Result inPlace = SheetImport::importWorkbook(path);
    const Outcome isolated = runImport(path);
    if (inPlace.ok()) {
        QVERIFY2(isolated.grid.has_value(), qPrintable(isolated.message));
        QCOMPARE(*isolated.grid, inPlace.grid);
    } else {
        QVERIFY(!isolated.grid.has_value());
        QCOMPARE(isolated.message, inPlace.error);
    }
}

void TestIsolatedImport::libraryCrashGivesTheMessage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // liborcus asserts on a malformed character reference and aborts.
    QTest::newRow("assertion") << u"orcus-assertion.xlsx"_s << u"读取时出错退出"_s;
    // FreeXL follows a broken pointer on this one.
    QTest::newRow("segmentation fault") << u"freexl-segv.xls"_s << u"读取时出错退出"_s;
#if !defined(__SANITIZE_ADDRESS__)
    // liborcus asks for gigabytes on this one; the child's memory limit stops it.
    QTest::newRow("memory") << u"orcus-memory.xlsx"_s << u"内存不足"_s;
#endif
}

void TestIsolatedImport::libraryCrashGivesTheMessage()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    // The fixtures in the crasher directory make the libraries assert, fault or exhaust memory
    // when read in place, so they are only read through the child.
    const QString path = crashers + u'/' + name;
    const Outcome outcome = runImport(path);
    QVERIFY(!outcome.grid.has_value());
    // Even for a child that died, the message opens with the usual import wording around the path,
    // and the reason follows it.
    QVERIFY2(outcome.message.startsWith(u"无法导入文件“"_s + path + u"”："_s), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(reason), qPrintable(outcome.message));
}

void TestIsolatedImport::hangIsEnded()
{
    const QString path = m_dir.filePath(u"卡住.hang"_s);
    // The probe pauses forever on a ".hang" path, so only the 1000 ms limit ends the read, and the
    // message must say it is still unfinished.
    const Outcome outcome = runImport(path, 1000);
    QVERIFY(!outcome.grid.has_value());
    QVERIFY2(outcome.message.contains(u"仍未完成"_s), qPrintable(outcome.message));
}

void TestIsolatedImport::cancelReportsNothing()
{
    IsolatedImport import;
    QSignalSpy read(&import, &IsolatedImport::gridRead);
    QSignalSpy failed(&import, &IsolatedImport::failed);
    import.start(m_dir.filePath(u"卡住.hang"_s));
    // QTRY_VERIFY first waits until the child is running, so cancel acts on a live read.
    QTRY_VERIFY(import.isRunning());
    import.cancel();
    // cancel leaves the import not running at once. The 200 ms wait then gives any late signal a
    // chance to arrive, and neither may.
    QVERIFY(!import.isRunning());
    QTest::qWait(200);
    QCOMPARE(read.size(), 0);
    QCOMPARE(failed.size(), 0);
}

void TestIsolatedImport::missingReaderProgram()
{
    // The reader path points into the temporary directory, where no such program exists.
    IsolatedImport::setReaderProgram(m_dir.filePath(u"no-such-program"_s));
    const Outcome outcome = runImport(fixtures + u"/basic.csv"_s);
    // The real probe is restored before any check, because a failing QVERIFY returns at once and
    // would leave later tests with the missing program.
    IsolatedImport::setReaderProgram(QStringLiteral(QUIZHOST_IMPORT_PROBE));
    QVERIFY(!outcome.grid.has_value());
    QVERIFY2(outcome.message.contains(u"无法启动读取程序"_s), qPrintable(outcome.message));
}

QTEST_GUILESS_MAIN(TestIsolatedImport)
#include "tst_isolatedimport.moc"
