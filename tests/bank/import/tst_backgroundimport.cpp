// Reading on a thread of its own: the same grid or message as reading in
// place, and nothing reported for a read that was cancelled, replaced or
// outlived by its window.
#include "BackgroundImport.h"
#include "SheetImport.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString fixtures = QStringLiteral(QUIZHOST_FIXTURES);

// A reader that waits until the test lets it go on, then reads as usual.
struct HeldReader
{
    QSemaphore goOn;
    QSemaphore finished;

    BackgroundImport::Reader reader()
    {
        return [this](const QString &path) {
            goOn.acquire();
            SheetImport::Result result = SheetImport::importWorkbook(path);
            finished.release();
            return result;
        };
    }
    // Lets the held read end and waits until it has.
    void letFinish()
    {
        goOn.release();
        QVERIFY(finished.tryAcquire(1, 10'000));
        QTest::qWait(50); // the thread's end reaches the event loop
    }
};

} // namespace

class TestBackgroundImport : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { BackgroundImport::setReaderForTesting({}); }
    void sameAsReadingInPlace_data();
    void sameAsReadingInPlace();
    void cancelledReadReportsNothing();
    void newReadReplacesTheRunningOne();
    void importGoneBeforeTheReadEnds();
};

void TestBackgroundImport::sameAsReadingInPlace_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("xlsx") << fixtures + u"/multiline.xlsx"_s;
    QTest::newRow("xls") << fixtures + u"/column27.xls"_s;
    QTest::newRow("ods") << fixtures + u"/office_types.ods"_s;
    QTest::newRow("unreadable") << fixtures + u"/refuse_missing_sheet.xlsx"_s;
    QTest::newRow("missing") << fixtures + u"/没有这个文件.xlsx"_s;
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
    QTRY_COMPARE(read.size() + failed.size(), 1);
    QVERIFY(!import.isRunning());
    if (inPlace.ok()) {
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.at(0).at(0).value<ImportedGrid>(), inPlace.grid);
    } else {
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), inPlace.error);
    }
}

void TestBackgroundImport::cancelledReadReportsNothing()
{
    HeldReader held;
    BackgroundImport::setReaderForTesting(held.reader());
    BackgroundImport import;
    QSignalSpy read(&import, &BackgroundImport::gridRead);
    QSignalSpy failed(&import, &BackgroundImport::failed);
    import.start(fixtures + u"/basic.xlsx"_s);
    import.cancel();
    QVERIFY(!import.isRunning());
    held.letFinish();
    QCOMPARE(read.size(), 0);
    QCOMPARE(failed.size(), 0);
}

// Only the read started last reports, though the first one ends later.
void TestBackgroundImport::newReadReplacesTheRunningOne()
{
    HeldReader held;
    BackgroundImport::setReaderForTesting(held.reader());
    BackgroundImport import;
    QSignalSpy read(&import, &BackgroundImport::gridRead);
    QSignalSpy failed(&import, &BackgroundImport::failed);
    import.start(fixtures + u"/basic.xlsx"_s);
    BackgroundImport::setReaderForTesting({});
    import.start(fixtures + u"/refuse_missing_sheet.xlsx"_s);
    QTRY_COMPARE(failed.size(), 1);
    held.letFinish();
    QCOMPARE(read.size(), 0);
    QCOMPARE(failed.size(), 1);
    QVERIFY(!import.isRunning());
}

// The bank editor closed while a read goes on: the read ends on its own and
// reports to nobody.
void TestBackgroundImport::importGoneBeforeTheReadEnds()
{
    HeldReader held;
    BackgroundImport::setReaderForTesting(held.reader());
    auto import = std::make_unique<BackgroundImport>();
    bool reported = false;
    QObject::connect(import.get(), &BackgroundImport::gridRead, [&] { reported = true; });
    import->start(fixtures + u"/basic.xlsx"_s);
    import.reset();
    held.letFinish();
    QVERIFY(!reported);
}

QTEST_GUILESS_MAIN(TestBackgroundImport)
#include "tst_backgroundimport.moc"
