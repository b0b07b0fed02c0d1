#include "ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestReplacingFile final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replacesWhatTheNameHolds_data();
    void replacesWhatTheNameHolds();
    void failedWriteLeavesTheOldFile();
};

void TestReplacingFile::replacesWhatTheNameHolds_data()
{
    QTest::addColumn<QString>("before"); // what is at the name
    QTest::newRow("nothing") << u"nothing"_s;
    QTest::newRow("a file") << u"file"_s;
    QTest::newRow("a link to a file") << u"link"_s;
    QTest::newRow("a link that leads nowhere") << u"dangling"_s;
    QTest::newRow("a link to a folder") << u"folder link"_s;
}

// The name ends up a plain file with the new bytes; a link there is replaced
// itself, and what it led to is neither written nor made.
void TestReplacingFile::replacesWhatTheNameHolds()
{
    QFETCH(QString, before);
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString name = folder.filePath(u"成绩.csv"_s);
    const QString target = elsewhere.filePath(u"别人的文件.csv"_s);
    if (before == u"file"_s) {
        writeBytes(name, "old");
        QVERIFY(::chmod(QFile::encodeName(name).constData(), 0640) == 0);
    } else if (before == u"link"_s) {
        writeBytes(target, "not ours");
        QVERIFY(QFile::link(target, name));
    } else if (before == u"dangling"_s) {
        QVERIFY(QFile::link(target, name));
    } else if (before == u"folder link"_s) {
        QVERIFY(QFile::link(elsewhere.path(), name));
    }
    const QStringList elsewhereBefore = QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    ReplacingFile file(name);
    QVERIFY2(file.open(), qPrintable(file.errorString()));
    QVERIFY(file.write(QByteArray(100000, 'n')));
    QVERIFY2(file.commit(), qPrintable(file.errorString()));

    const QFileInfo written(name);
    QVERIFY(!written.isSymLink());
    QVERIFY(written.isFile());
    QCOMPARE(bytesOf(name), QByteArray(100000, 'n'));
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), elsewhereBefore);
    if (before == u"link"_s)
        QCOMPARE(bytesOf(target), QByteArray("not ours"));
    struct stat mode
    {
    };
    QCOMPARE(::stat(QFile::encodeName(name).constData(), &mode), 0);
    // A file replaced keeps its permissions; a new one gets the umask's.
    const mode_t umaskNow = ::umask(0);
    ::umask(umaskNow);
    QCOMPARE(mode.st_mode & 0777, before == u"file"_s ? mode_t(0640) : mode_t(0666 & ~umaskNow));
    // Nothing beside it: the new file took the name.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { u"成绩.csv"_s });
}

// Cancelled, or not put in place: the old file stays and no part is left.
void TestReplacingFile::failedWriteLeavesTheOldFile()
{
    QTemporaryDir folder;
    const QString name = folder.filePath(u"banner.jpg"_s);
    writeBytes(name, "old picture");
    {
        ReplacingFile file(name);
        QVERIFY(file.open());
        QVERIFY(file.write("half"));
        file.cancelWriting();
        QVERIFY(!file.commit());
    }
    {
        ReplacingFile file(name);
        QVERIFY(file.open());
        QVERIFY(file.write("never committed"));
    }
    QCOMPARE(bytesOf(name), QByteArray("old picture"));
    // A name in a folder that is not there: nothing to open.
    ReplacingFile missing(folder.filePath(u"没有/banner.jpg"_s));
    QVERIFY(!missing.open());
    QVERIFY(!missing.errorString().isEmpty());
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { u"banner.jpg"_s });
}

QTEST_GUILESS_MAIN(TestReplacingFile)
#include "tst_replacingfile.moc"
