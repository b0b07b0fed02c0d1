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

const QString fixtures = QStringLiteral(QUIZHOST_FIXTURES);
const QString corpus = QStringLiteral(QUIZHOST_CORPUS);

struct Outcome
{
    std::optional<ImportedGrid> grid;
    QString message;
};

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
    void crashGivesTheMessage();
    void hangIsEnded();
    void cancelReportsNothing();
    void missingReaderProgram();

private:
    QTemporaryDir m_dir;
};

void TestIsolatedImport::initTestCase()
{
    IsolatedImport::setReaderProgram(QStringLiteral(QUIZHOST_IMPORT_PROBE));
}

void TestIsolatedImport::sameAsReadingInPlace_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("xlsx") << fixtures + u"/multiline.xlsx"_s;
    QTest::newRow("xls") << fixtures + u"/column27.xls"_s;
    QTest::newRow("ods") << fixtures + u"/office_types.ods"_s;
    QTest::newRow("unreadable") << fixtures + u"/refuse_missing_sheet.xlsx"_s;
    // Files on which the spreadsheet libraries once crashed.
    QTest::newRow("once a crash in .xls") << corpus + u"/xls/freexl-segv.xls"_s;
    QTest::newRow("once an assertion in .xlsx") << corpus + u"/xlsx/orcus-assertion.xlsx"_s;
    QTest::newRow("once gigabytes for .xlsx") << corpus + u"/xlsx/orcus-memory.xlsx"_s;
    QTest::newRow("missing") << fixtures + u"/没有这个文件.xlsx"_s;
    // The child's message names the path, line breaks and all.
    const QString folder = m_dir.filePath(u"第一行\n第二行"_s);
    QVERIFY(QDir().mkpath(folder));
    QFile::copy(fixtures + u"/refuse_missing_sheet.xlsx"_s, folder + u"/坏的.xlsx"_s);
    QTest::newRow("unreadable, a line break in the path") << folder + u"/坏的.xlsx"_s;
    QTest::newRow("missing, a line break in the path") << folder + u"/没有\n这个文件.xlsx"_s;
}

void TestIsolatedImport::sameAsReadingInPlace()
{
    QFETCH(QString, path);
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

// A reader that crashes takes only the child with it.
void TestIsolatedImport::crashGivesTheMessage()
{
    const QString path = m_dir.filePath(u"崩溃.crash"_s);
    const Outcome outcome = runImport(path);
    QVERIFY(!outcome.grid.has_value());
    QVERIFY2(outcome.message.startsWith(u"无法导入文件“"_s + path + u"”："_s), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(u"读取时出错退出"_s), qPrintable(outcome.message));
}

void TestIsolatedImport::hangIsEnded()
{
    const QString path = m_dir.filePath(u"卡住.hang"_s);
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
    QTRY_VERIFY(import.isRunning());
    import.cancel();
    QVERIFY(!import.isRunning());
    QTest::qWait(200);
    QCOMPARE(read.size(), 0);
    QCOMPARE(failed.size(), 0);
}

void TestIsolatedImport::missingReaderProgram()
{
    IsolatedImport::setReaderProgram(m_dir.filePath(u"no-such-program"_s));
    const Outcome outcome = runImport(fixtures + u"/basic.csv"_s);
    IsolatedImport::setReaderProgram(QStringLiteral(QUIZHOST_IMPORT_PROBE));
    QVERIFY(!outcome.grid.has_value());
    QVERIFY2(outcome.message.contains(u"无法启动读取程序"_s), qPrintable(outcome.message));
}

QTEST_GUILESS_MAIN(TestIsolatedImport)
#include "tst_isolatedimport.moc"
