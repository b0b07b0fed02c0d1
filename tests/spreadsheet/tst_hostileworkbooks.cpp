// Workbooks crafted to make a reader keep far more than their size: each is
// refused as it passes the read's budget (or read, where what it holds is
// small), with the heap it took bounded; and a read stops when asked to. The
// files are made at test time by fixtures/make_hostile.py.
#include "ReadBudget.h"
#include "Workbook.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <stop_token>
#include <thread>

using namespace Qt::StringLiterals;

#if defined(__SANITIZE_ADDRESS__)
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void *, size_t), void (*freeHook)(const volatile void *));
size_t __sanitizer_get_allocated_size(const volatile void *pointer);
}
#endif

namespace {

// The live heap and its peak since the last reset, kept by the address
// sanitizer's allocation hooks (the test build's); without them, nothing.
class HeapPeak final
{
public:
    static bool available()
    {
#if defined(__SANITIZE_ADDRESS__)
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&allocated, &freed) != 0;
        return installed;
#else
        return false;
#endif
    }
    static void reset()
    {
        s_peak = s_live.load();
    }
    static qint64 sinceReset(qint64 liveAtReset)
    {
        return s_peak.load() - liveAtReset;
    }
    static qint64 live()
    {
        return s_live.load();
    }

private:
#if defined(__SANITIZE_ADDRESS__)
    static void allocated(const volatile void *, size_t size)
    {
        const qint64 now = s_live += qint64(size);
        qint64 peak = s_peak.load();
        while (now > peak && !s_peak.compare_exchange_weak(peak, now)) { }
    }
    static void freed(const volatile void *pointer)
    {
        s_live -= qint64(__sanitizer_get_allocated_size(pointer));
    }
#endif
    static inline std::atomic<qint64> s_live = 0;
    static inline std::atomic<qint64> s_peak = 0;
};

constexpr qint64 megabyte = 1024 * 1024;

} // namespace

class TestHostileWorkbooks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keepsWithinTheBudget_data();
    void keepsWithinTheBudget();
    void budgetOfAFile_data();
    void budgetOfAFile();
    void stopsWhenAsked_data();
    void stopsWhenAsked();

private:
    QTemporaryDir m_dir;
};

void TestHostileWorkbooks::initTestCase()
{
    QVERIFY(m_dir.isValid());
    HeapPeak::available();
    QProcess maker;
    maker.start(u"python3"_s, { QStringLiteral(QUIZHOST_FIXTURES) + u"/make_hostile.py"_s, m_dir.path() });
    QVERIFY(maker.waitForFinished(120'000));
    QCOMPARE(maker.exitCode(), 0);
}

void TestHostileWorkbooks::keepsWithinTheBudget_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("refusal"); // empty: read
    QTest::addColumn<int>("row"); // of a long cell read whole: its letter and length
    QTest::addColumn<int>("column");
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<int>("length");
    const QString overBudget = u"读入的内容超过 64 MB"_s;
    // The files: each, before, took gigabytes or minutes.
    QTest::newRow("5 million runs of 1000 blanks (.ods)") << u"blanks.ods"_s << overBudget << 0 << 0 << QChar() << 0;
    QTest::newRow("100 million empty shared strings")
        << u"empty_strings.xlsx"_s << overBudget << 0 << 0 << QChar() << 0;
    QTest::newRow("100 million empty cell formats") << u"empty_formats.xlsx"_s << overBudget << 0 << 0 << QChar() << 0;
    QTest::newRow("a value split by 60 million comments")
        << u"split_value.xlsx"_s << overBudget << 0 << 0 << QChar() << 0;
    QTest::newRow("12 million one-letter shared strings (.xls)")
        << u"letters.xls"_s << u"读入的内容超过 256 MB"_s << 0 << 0 << QChar() << 0;
    // Read, each escape decoded once.
    QTest::newRow("300,000 escapes in one string")
        << u"escapes.xlsx"_s << QString() << 1 << 2 << QChar(u'A') << 300'000;
    QTest::newRow("twenty such strings") << u"twenty_escapes.xlsx"_s << QString() << 20 << 2 << QChar(u'A') << 300'000;
    // Large but honest: a 40 MB cell is within every limit.
    QTest::newRow("one cell of 40 million letters (.csv)")
        << u"one_cell.csv"_s << QString() << 1 << 1 << QChar(u'a') << 40'000'000;
}

void TestHostileWorkbooks::keepsWithinTheBudget()
{
    QFETCH(QString, file);
    QFETCH(QString, refusal);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QChar, letter);
    QFETCH(int, length);

    const qint64 liveBefore = HeapPeak::live();
    HeapPeak::reset();
    const SheetRead read = Workbook::readFirstSheet(m_dir.filePath(file));
    const qint64 peak = HeapPeak::sinceReset(liveBefore);

    if (refusal.isEmpty()) {
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.cells.cell(row, column), QString(length, letter));
    } else {
        QVERIFY2(read.error.contains(refusal), qPrintable(read.error));
    }
    // The budget and the file's own bytes, with room for the moment a text
    // becomes a string: far from the gigabytes these files took before.
    if (HeapPeak::available())
        QVERIFY2(peak <= 400 * megabyte, qPrintable(QString::number(peak / megabyte) + u" MB"_s));
}

void TestHostileWorkbooks::budgetOfAFile_data()
{
    QTest::addColumn<qint64>("fileBytes");
    QTest::addColumn<qint64>("budget");
    QTest::newRow("a tiny file still gets the floor") << qint64(1000) << 64 * megabyte;
    QTest::newRow("16 times the file") << 10 * megabyte << 160 * megabyte;
    QTest::newRow("never past 256 MB") << 50 * megabyte << 256 * megabyte;
}

void TestHostileWorkbooks::budgetOfAFile()
{
    QFETCH(qint64, fileBytes);
    QFETCH(qint64, budget);
    QCOMPARE(ReadBudget::limitFor(fileBytes), budget);

    // Refused as soon as it passes, and from then on.
    ReadBudget read(fileBytes);
    QVERIFY(read.take(budget));
    QVERIFY(!read.take(1));
    QVERIFY(!read.take(0));
    QVERIFY(read.reason().contains(QString::number(budget / megabyte) + u" MB"_s));
}

void TestHostileWorkbooks::stopsWhenAsked_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("stopAfterMs"); // -1: before the read starts
    // Hundreds of megabytes of empty rows to go through: a stop comes mid-read.
    QTest::newRow("xlsx, mid-read") << u"long_sheet.xlsx"_s << 100;
    QTest::newRow("ods, mid-read") << u"long_sheet.ods"_s << 100;
    QTest::newRow("xls") << u"letters.xls"_s << -1;
    QTest::newRow("csv") << u"one_cell.csv"_s << -1;
}

void TestHostileWorkbooks::stopsWhenAsked()
{
    QFETCH(QString, file);
    QFETCH(int, stopAfterMs);

    std::stop_source stop;
    if (stopAfterMs < 0)
        stop.request_stop();
    std::jthread stopper([&stop, stopAfterMs] {
        if (stopAfterMs >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(stopAfterMs));
            stop.request_stop();
        }
    });
    const SheetRead read = Workbook::readFirstSheet(m_dir.filePath(file), stop.get_token());
    QVERIFY2(read.error.endsWith(u"导入已取消"_s), qPrintable(read.error));
}

QTEST_GUILESS_MAIN(TestHostileWorkbooks)
#include "tst_hostileworkbooks.moc"
