// What the import child writes to the bank editor: a grid or a refusal comes
// back as it went; output cut short anywhere, grown, or garbled is no result,
// never a crash or a huge allocation.
#include "ImportChildOutput.h"

#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// These cells must all survive encode and decode unchanged: a line break and a tab, quotes, a lone
// backslash, empty cells, a leading NUL character, an emoji outside the Basic Multilingual Plane,
// and an empty last cell.
SheetImport::Result gridResult()
{
    SheetImport::Result result;
    result.grid.titles = { u"题号"_s, u"题型"_s, u"题目"_s, u"答案"_s, u"限时"_s, u"分值"_s, u"是否抽过"_s };
    result.grid.rows = {
        { u"1"_s, u"必答题"_s, u"第一行\n第二行\t制表"_s, u"他说：\"你好\""_s, u"30"_s, u"10"_s, u"0"_s },
        { u"2"_s, u"风险题"_s, QString(), u"\\"_s, QString(), u"20"_s, u"0"_s },
        { u"3"_s, u"抢答题"_s, QString(u'\0') + u"零"_s, u"😀"_s, u"5"_s, u"10"_s, QString() },
    };
    return result;
}

// A refusal has only the error set and a default grid. The round trip compares both fields, so the
// empty grid must come back empty too.
SheetImport::Result errorResult()
{
    SheetImport::Result result;
    result.error = u"无法导入文件“/tmp/题库.xlsx”：不是表格文件"_s;
    return result;
}

// Four little-endian bytes of a 32-bit value; for example, count(1) is 01 00 00 00. The hand-built
// rows below put these counts and lengths after the five-byte header.
QByteArray count(quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char *>(&le), sizeof le);
}

} // namespace

class TestImportChildOutput : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void cutAnywhereIsNoResult_data();
    void cutAnywhereIsNoResult();
    void garbledIsNoResult_data();
    void garbledIsNoResult();
};

void TestImportChildOutput::roundTrip_data()
{
    QTest::addColumn<bool>("isGrid");
    QTest::newRow("grid") << true;
    QTest::newRow("refusal") << false;
}

void TestImportChildOutput::roundTrip()
{
    QFETCH(bool, isGrid);
    const SheetImport::Result sent = isGrid ? gridResult() : errorResult();
    // decode gives an empty optional for "no result", so the check on got is what tells a result
    // from a refusal to decode.
    const std::optional<SheetImport::Result> got = ImportChildOutput::decode(ImportChildOutput::encode(sent));
    QVERIFY(got);
    QCOMPARE(got->error, sent.error);
    QCOMPARE(got->grid, sent.grid);
}

void TestImportChildOutput::cutAnywhereIsNoResult_data()
{
    QTest::addColumn<QByteArray>("whole");
    QTest::newRow("grid") << ImportChildOutput::encode(gridResult());
    QTest::newRow("refusal") << ImportChildOutput::encode(errorResult());
}

// A child killed mid-write leaves any prefix of its output.
void TestImportChildOutput::cutAnywhereIsNoResult()
{
    QFETCH(QByteArray, whole);
    // Every strict prefix, from zero bytes up to one short of the whole, must be refused; the
    // failing size is printed.
    for (qsizetype size = 0; size < whole.size(); ++size)
        QVERIFY2(!ImportChildOutput::decode(whole.first(size)), qPrintable(QString::number(size)));
    // One extra byte past a whole output is refused as well, so decode accepts only the exact
    // length.
    QVERIFY(!ImportChildOutput::decode(QByteArray(whole + '\0')));
}

void TestImportChildOutput::garbledIsNoResult_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray grid = ImportChildOutput::encode(gridResult());
    const QByteArray head = "QHI1G"_ba;
    QTest::newRow("empty") << QByteArray();
    // Only the first four bytes change, from "QHI1" to "QHI2"; the kind byte and the body are the
    // real grid's.
    QTest::newRow("other magic") << QByteArray("QHI2"_ba + grid.sliced(4));
    // The fifth byte, the kind, is 'X' instead of 'G' or 'E'.
    QTest::newRow("unknown kind") << QByteArray("QHI1X"_ba + grid.sliced(5));
    // The tab-separated preview text that --import-preview prints is not this format.
    QTest::newRow("preview text") << "题号\t题型\n"_ba;
    // Counts far past the bytes there are: refused before anything is reserved.
    QTest::newRow("huge title count") << QByteArray(head + count(0xFFFFFFFFu));
    // The title count is 0, then the row count is 0x7FFFFFFF with no bytes after it.
    QTest::newRow("huge row count") << QByteArray(head + count(0) + count(0x7FFFFFFFu));
    // There is one title whose length claims 0xFFFFFFF0 bytes, but only three follow.
    QTest::newRow("huge cell length") << QByteArray(head + count(1) + count(0xFFFFFFF0u) + "abc"_ba);
    // Trace: 1 title of length 1, "a"; then 1 row whose cell count is 2, holding "b" and "c". The
    // row has two cells against one title.
    QTest::newRow("row wider than titles")
        << QByteArray(head + count(1) + count(1) + "a" + count(1) + count(2) + count(1) + "b" + count(1) + "c");
    // Trace: 2 titles, "a" and "b"; then 1 row with a cell count of 1, holding "c". The row is one
    // cell short of the titles.
    QTest::newRow("row narrower than titles")
        << QByteArray(head + count(2) + count(1) + "a" + count(1) + "b" + count(1) + count(1) + count(1) + "c");
    // The title is two bytes: a UTF-8 lead byte followed by one that is not a continuation byte.
    // The row count of 0 after it completes the framing.
    QTest::newRow("cell not UTF-8") << QByteArray(head + count(1) + count(2) + "\xC3\x28"_ba + count(0));
    // A refusal must carry a message; zero bytes of error text is no result.
    QTest::newRow("empty refusal") << QByteArray("QHI1E"_ba + count(0));
    // The byte 0xFF never appears in UTF-8, so a one-byte refusal holding it fails to decode.
    QTest::newRow("refusal not UTF-8") << QByteArray("QHI1E"_ba + count(1) + "\xFF"_ba);
}

void TestImportChildOutput::garbledIsNoResult()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!ImportChildOutput::decode(bytes));
}

QTEST_GUILESS_MAIN(TestImportChildOutput)
#include "tst_importchildoutput.moc"
