// Reading in a process of its own: the real program as the import child
// gives the same grid or message as reading in place; a child that hangs is
// killed on cancel, on a new read, with its importer, or at the time limit;
// a child that dies or writes no whole result is reported, naming the file;
// the child cannot map more than its budget.
#include "BackgroundImport.h"
#include "HangingChild.h"
#include "ImportChild.h"
#include "SheetImport.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString fixtures = QStringLiteral(QUIZHOST_FIXTURES);
const QString program = QStringLiteral(QUIZHOST_PROGRAM);

QString failurePrefix(const QString &path)
{
    return u"读取“"_s + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + u"”时出错："_s;
}

} // namespace

class TestBackgroundImport : public QObject
{
    Q_OBJECT

private slots:
    void init() { BackgroundImport::setChildForTesting(program, { QString::fromLatin1(ImportChild::option) }); }
    void cleanup();
    void sameAsReadingInPlace_data();
    void sameAsReadingInPlace();
    void cancelKillsTheChild();
    void newReadReplacesTheRunningOne();
    void importGoneBeforeTheReadEnds();
    void childWithoutResultIsReported_data();
    void childWithoutResultIsReported();
    void childCannotMapPastItsBudget();
};

void TestBackgroundImport::cleanup()
{
    BackgroundImport::setChildForTesting({}, {});
    BackgroundImport::setTimeLimitForTesting(0);
}

void TestBackgroundImport::sameAsReadingInPlace_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("xlsx") << fixtures + u"/multiline.xlsx"_s;
    QTest::newRow("xls") << fixtures + u"/column27.xls"_s;
    QTest::newRow("ods") << fixtures + u"/office_types.ods"_s;
    QTest::newRow("unreadable") << fixtures + u"/refuse_missing_sheet.xlsx"_s;
    QTest::newRow("missing") << fixtures + u"/没有这个文件.xlsx"_s;
    QTest::newRow("dash name") << u"-没有这个文件.csv"_s;
}

void TestBackgroundImport::sameAsReadingInPlace()
{
    QFETCH(QString, path);
    const SheetImport::Result inPlace = SheetImport::importWorkbook(path);
    BackgroundImport import;
    QSignalSpy read(&import, &BackgroundImport::gridRead);
    QSignalSpy failed(&import, &BackgroundImport::failed);
    import.start(path);
    QVERIFY(import.isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(read.size() + failed.size(), 1, 20'000);
    QVERIFY(!import.isRunning());
    if (inPlace.ok()) {
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.at(0).at(0).value<ImportedGrid>(), inPlace.grid);
    } else {
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), inPlace.error);
    }
}

void TestBackgroundImport::cancelKillsTheChild()
{
    HangingChild child;
    BackgroundImport import;
    QSignalSpy read(&import, &BackgroundImport::gridRead);
    QSignalSpy failed(&import, &BackgroundImport::failed);
    import.start(fixtures + u"/basic.xlsx"_s);
    const pid_t pid = child.pid();
    QVERIFY(pid > 0 && HangingChild::isRunning(pid));
    import.cancel();
    QVERIFY(!import.isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!HangingChild::isRunning(pid), 2000);
    QTest::qWait(50);
    QCOMPARE(read.size(), 0);
    QCOMPARE(failed.size(), 0);
}

// Only the read started last reports; the first child is killed.
void TestBackgroundImport::newReadReplacesTheRunningOne()
{
    BackgroundImport import;
    QSignalSpy read(&import, &BackgroundImport::gridRead);
    QSignalSpy failed(&import, &BackgroundImport::failed);
    pid_t first = 0;
    {
        HangingChild child;
        import.start(fixtures + u"/basic.xlsx"_s);
        first = child.pid();
        QVERIFY(first > 0);
    }
    BackgroundImport::setChildForTesting(program, { QString::fromLatin1(ImportChild::option) });
    import.start(fixtures + u"/refuse_missing_sheet.xlsx"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!HangingChild::isRunning(first), 2000);
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 20'000);
    QVERIFY(failed.at(0).at(0).toString().contains(u"refuse_missing_sheet.xlsx"_s));
    QCOMPARE(read.size(), 0);
    QVERIFY(!import.isRunning());
}

// The bank editor closed while a child reads: the child goes with it.
void TestBackgroundImport::importGoneBeforeTheReadEnds()
{
    HangingChild child;
    auto import = std::make_unique<BackgroundImport>();
    import->start(fixtures + u"/basic.xlsx"_s);
    const pid_t pid = child.pid();
    QVERIFY(pid > 0);
    import.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!HangingChild::isRunning(pid), 2000);
}

void TestBackgroundImport::childWithoutResultIsReported_data()
{
    QTest::addColumn<QString>("script"); // run by /bin/sh; empty: a program that is not there
    QTest::addColumn<QString>("reason");
    QTest::newRow("killed") << u"kill -KILL $$"_s << u"读表进程意外终止"_s;
    QTest::newRow("crashed") << u"kill -SEGV $$"_s << u"读表进程意外终止"_s;
    QTest::newRow("out of memory") << u"exit 3"_s << u"内存超过 600 MB"_s;
    QTest::newRow("failed silently") << u"exit 1"_s << u"退出码 1"_s;
    QTest::newRow("no output") << u"true"_s << u"没有给出完整的结果"_s;
    QTest::newRow("cut short") << u"printf 'QHI1G\\001\\000'"_s << u"没有给出完整的结果"_s;
    QTest::newRow("garbled") << u"printf '题号\\t题型\\n'"_s << u"没有给出完整的结果"_s;
    QTest::newRow("dead after a whole result")
        << u"printf 'QHI1E\\001\\000\\000\\000x'; kill -KILL $$"_s << u"读表进程意外终止"_s;
    QTest::newRow("time limit") << u"exec sleep 60"_s << u"秒仍未读完"_s;
    QTest::newRow("endless output") << u"exec cat /dev/zero"_s << u"读出的内容超过 256 MB"_s;
    QTest::newRow("not started") << QString() << u"无法启动读表进程"_s;
}

void TestBackgroundImport::childWithoutResultIsReported()
{
    QFETCH(QString, script);
    QFETCH(QString, reason);
    if (script.isEmpty())
        BackgroundImport::setChildForTesting(u"/没有这个程序/quizhost"_s, {});
    else
        BackgroundImport::setChildForTesting(u"/bin/sh"_s, { u"-c"_s, script, u"sh"_s });
    // Long enough for the endless output to pass its limit first.
    BackgroundImport::setTimeLimitForTesting(script.contains(u"/dev/zero"_s) ? 30'000 : 500);
    const QString path = fixtures + u"/basic.xlsx"_s;
    BackgroundImport import;
    QSignalSpy read(&import, &BackgroundImport::gridRead);
    QSignalSpy failed(&import, &BackgroundImport::failed);
    import.start(path);
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 30'000);
    QVERIFY(!import.isRunning());
    const QString message = failed.at(0).at(0).toString();
    QVERIFY2(message.startsWith(failurePrefix(path)), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY2(message.endsWith(u"题库编辑器中的内容没有改动。"_s), qPrintable(message));
    QTest::qWait(50);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(read.size(), 0);
}

// In a forked process, as in the child: what is mapped already stays, and a
// mapping past the budget is refused while a small one is not.
void TestBackgroundImport::childCannotMapPastItsBudget()
{
    const pid_t pid = ::fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        if (!ImportChild::limitProcess(std::size_t(64) << 20))
            ::_exit(2);
        void *small = ::mmap(nullptr, std::size_t(16) << 20, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        void *large = ::mmap(nullptr, std::size_t(128) << 20, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ::_exit(small != MAP_FAILED && large == MAP_FAILED ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

QTEST_GUILESS_MAIN(TestBackgroundImport)
#include "tst_backgroundimport.moc"
