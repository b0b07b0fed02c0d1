#include "Pictures.h"
#include "TempContest.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray everyByte(int repeat)
{
    QByteArray bytes;
    for (int r = 0; r < repeat; ++r)
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));
    return bytes;
}

} // namespace

class TestPictures final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replaceCopiesByteForByte();
    void failedCopyKeepsOldPicture_data();
    void failedCopyKeepsOldPicture();
    void replaceThroughALinkLeavesItsFile();
    void loadPicture();
};

void TestPictures::replaceCopiesByteForByte()
{
    TempContest contest;
    QTemporaryDir elsewhere;
    // Not a JPEG at all, larger than one copy chunk, every byte value: stored unchanged.
    const QByteArray chosen = everyByte(1000) + "\r\n\x1A";
    const QString source = elsewhere.filePath(u"选中的图片.png"_s);
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(chosen);
    file.close();
    contest.writePicture(u"banner.jpg"_s, "old");

    QVERIFY(replacePicture(source, u"banner.jpg"_s));
    QCOMPARE(contest.fileBytes(u"banner.jpg"_s), chosen);
    QVERIFY(replacePicture(source, u"screen.jpg"_s)); // a new file
    QCOMPARE(contest.fileBytes(u"screen.jpg"_s), chosen);
    // No temporary files are left behind.
    QCOMPARE(QDir(contest.folder()).entryList(QDir::Files).size(), 3);
}

void TestPictures::failedCopyKeepsOldPicture_data()
{
    QTest::addColumn<QString>("source"); // "@" stands for the contest folder
    QTest::newRow("empty path") << QString();
    QTest::newRow("missing file") << u"@/nothing.jpg"_s;
    QTest::newRow("folder") << u"@"_s;
    // Opens like a file of no bytes, then fails on the first read.
    QTest::newRow("read fails") << u"/proc/self/mem"_s;
}

void TestPictures::failedCopyKeepsOldPicture()
{
    QFETCH(QString, source);
    TempContest contest;
    source.replace(u"@"_s, contest.folder());
    contest.writePicture(u"banner.jpg"_s, "old picture");
    QVERIFY(!replacePicture(source, u"banner.jpg"_s));
    QCOMPARE(contest.fileBytes(u"banner.jpg"_s), QByteArray("old picture"));
    QCOMPARE(QDir(contest.folder()).entryList(QDir::Files).size(), 2); // data.mdb, banner.jpg
}

// banner.jpg is a link to a picture of someone else's: the link is replaced,
// the picture it led to stays as it was.
void TestPictures::replaceThroughALinkLeavesItsFile()
{
    TempContest contest;
    QTemporaryDir elsewhere;
    const QString theirs = elsewhere.filePath(u"shared.jpg"_s);
    QFile file(theirs);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("their picture");
    file.close();
    const QString source = elsewhere.filePath(u"chosen.jpg"_s);
    QFile chosen(source);
    QVERIFY(chosen.open(QIODevice::WriteOnly));
    chosen.write(everyByte(2));
    chosen.close();
    QVERIFY(QFile::link(theirs, contest.filePath(u"banner.jpg"_s)));

    QVERIFY(replacePicture(source, u"banner.jpg"_s));
    QVERIFY(!QFileInfo(contest.filePath(u"banner.jpg"_s)).isSymLink());
    QCOMPARE(contest.fileBytes(u"banner.jpg"_s), everyByte(2));
    QFile after(theirs);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), QByteArray("their picture"));
}

void TestPictures::loadPicture()
{
    TempContest contest;
    QVERIFY(::loadPicture(u"screen.jpg"_s).isEmpty());
    contest.writePicture(u"screen.jpg"_s, everyByte(3));
    QCOMPARE(::loadPicture(u"screen.jpg"_s), everyByte(3));
}

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
