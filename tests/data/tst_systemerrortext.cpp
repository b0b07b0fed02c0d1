/*
 * Tests SystemErrorText, which turns a failure reason into one of a few fixed Chinese phrases. The
 * reason can come as an errno, as a message text, as a SQLite result code with an optional errno,
 * or from a failed QFile or QSaveFile. Several causes share a phrase, such as ENOENT and ENOTDIR.
 * A cause it does not know gives the general phrase 系统错误 with the original text in full-width
 * parentheses. When there is no text at all, the phrase stands alone.
 */
#include "ImmutableFile.h"
#include "SystemErrorText.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {
const QString notFound = u"找不到文件或文件夹"_s;
const QString noPermission = u"没有权限"_s;
const QString diskFull = u"磁盘已满"_s;
const QString readOnly = u"文件或磁盘是只读的"_s;
const QString inUse = u"文件正被其他程序使用"_s;

// The C library's message in the current locale, decoded with the locale's encoding, so expected
// texts match whatever language the test machine uses.
QString strerrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

// The system's reasons in the words a quiz master reads in a message.
class TestSystemErrorText final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fromErrno_data();
    void fromErrno();
    void fromText_data();
    void fromText();
    void fromSqlite_data();
    void fromSqlite();
    void realFileFailures();
};

void TestSystemErrorText::fromErrno_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("words");
    QTest::newRow("ENOENT") << ENOENT << notFound;
    QTest::newRow("ENOTDIR") << ENOTDIR << notFound;
    QTest::newRow("EACCES") << EACCES << noPermission;
    QTest::newRow("EPERM") << EPERM << noPermission;
    QTest::newRow("ENOSPC") << ENOSPC << diskFull;
    QTest::newRow("EDQUOT") << EDQUOT << diskFull;
    QTest::newRow("EROFS") << EROFS << readOnly;
    QTest::newRow("EBUSY") << EBUSY << inUse;
    QTest::newRow("ETXTBSY") << ETXTBSY << inUse;
    // Anything else: the general words, the system's own text after them.
    QTest::newRow("EIO") << EIO << u"系统错误（%1）"_s.arg(strerrorText(EIO));
    QTest::newRow("EMFILE") << EMFILE << u"系统错误（%1）"_s.arg(strerrorText(EMFILE));
}

void TestSystemErrorText::fromErrno()
{
    QFETCH(int, error);
    // QTEST compares the result with the "words" column of the current row.
    QTEST(SystemErrorText::fromErrno(error), "words");
}

void TestSystemErrorText::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");
    // Qt words these four in English whatever the system's language.
    QTest::newRow("Qt: no such file") << u"No such file or directory"_s << notFound;
    QTest::newRow("Qt: permission") << u"Permission denied"_s << noPermission;
    QTest::newRow("Qt: no space") << u"No space left on device"_s << diskFull;
    // EMFILE's English text has no phrase of its own, so it is only wrapped.
    QTest::newRow("Qt: too many files") << u"Too many open files"_s << u"系统错误（Too many open files）"_s;
    // The rest come from the C library, in its words.
    QTest::newRow("C: read-only") << strerrorText(EROFS) << readOnly;
    QTest::newRow("C: not permitted") << strerrorText(EPERM) << noPermission;
    QTest::newRow("C: busy") << strerrorText(EBUSY) << inUse;
    // Blanks and the trailing line break are trimmed before the text is matched.
    QTest::newRow("blanks around") << u" Permission denied\n"_s << noPermission;
    QTest::newRow("unknown") << u"Unknown error"_s << u"系统错误（Unknown error）"_s;
    // A null text gives the general phrase with no parentheses.
    QTest::newRow("nothing said") << QString() << u"系统错误"_s;
}

void TestSystemErrorText::fromText()
{
    QFETCH(QString, text);
    QTEST(SystemErrorText::fromText(text), "words");
}

void TestSystemErrorText::fromSqlite_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("systemError");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");
    // With systemError 0 the SQLite code alone decides; extended codes such as
    // SQLITE_LOCKED_SHAREDCACHE map like their primary code.
    QTest::newRow("busy") << SQLITE_BUSY << 0 << u"database is locked"_s << inUse;
    QTest::newRow("locked table") << SQLITE_LOCKED_SHAREDCACHE << 0 << u"database table is locked"_s << inUse;
    QTest::newRow("read-only") << SQLITE_READONLY << 0 << u"attempt to write a readonly database"_s << readOnly;
    QTest::newRow("full") << SQLITE_FULL << 0 << u"database or disk is full"_s << diskFull;
    QTest::newRow("permission") << SQLITE_PERM << 0 << u"access permission denied"_s << noPermission;
    QTest::newRow("not a database") << SQLITE_NOTADB << 0 << u"file is not a database"_s
                                    << u"文件已损坏，或不是本程序的数据库"_s;
    // Opening and writing say the file system's reason where SQLite kept one.
    QTest::newRow("cannot open: missing") << SQLITE_CANTOPEN << ENOENT << u"unable to open database file"_s << notFound;
    QTest::newRow("cannot open: permission")
        << SQLITE_CANTOPEN << EACCES << u"unable to open database file"_s << noPermission;
    QTest::newRow("write: disk full") << SQLITE_IOERR_WRITE << ENOSPC << u"disk I/O error"_s << diskFull;
    QTest::newRow("write: read-only disk") << SQLITE_IOERR_WRITE << EROFS << u"disk I/O error"_s << readOnly;
    // EIO has no phrase, so the fallback wraps SQLite's text, not strerror's.
    QTest::newRow("I/O, other") << SQLITE_IOERR_READ << EIO << u"disk I/O error"_s << u"系统错误（disk I/O error）"_s;
    // Without an errno, a failed open is only wrapped.
    QTest::newRow("cannot open, no reason")
        << SQLITE_CANTOPEN << 0 << u"unable to open database file"_s << u"系统错误（unable to open database file）"_s;
    QTest::newRow("constraint") << SQLITE_CONSTRAINT_UNIQUE << 0 << u"UNIQUE constraint failed: 分数.id"_s
                                << u"系统错误（UNIQUE constraint failed: 分数.id）"_s;
}

void TestSystemErrorText::fromSqlite()
{
    QFETCH(int, code);
    QFETCH(int, systemError);
    QFETCH(QString, text);
    QTEST(SystemErrorText::fromSqlite(code, systemError, text), "words");
}

// What QFile and QSaveFile really report, from the file system itself.
void TestSystemErrorText::realFileFailures()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    // Opening a missing file for reading must report the not-found phrase.
    QFile missing(folder.filePath(u"没有.jpg"_s));
    QVERIFY(!missing.open(QIODevice::ReadOnly));
    QCOMPARE(SystemErrorText::fromFile(missing), notFound);

    // A QSaveFile under a folder that does not exist already fails at open.
    QSaveFile nowhere(folder.filePath(u"没有这个文件夹/成绩.xlsx"_s));
    QVERIFY(!nowhere.open(QIODevice::WriteOnly));
    QCOMPARE(SystemErrorText::fromFile(nowhere), notFound);

    // Writes to /dev/full fail with ENOSPC; Unbuffered makes write hit the device at once and
    // return -1 instead of buffering the bytes.
    if (QFile::exists(u"/dev/full"_s)) {
        QFile full(u"/dev/full"_s);
        QVERIFY(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        QCOMPARE(full.write("成绩"), -1);
        QCOMPARE(SystemErrorText::fromFile(full), diskFull);
    }

    const QString locked = folder.filePath(u"font.ini"_s);
    // Creates the empty file; the temporary QFile closes it at the end of the statement.
    QFile(locked).open(QIODevice::WriteOnly);
    const ImmutableFile unchangeable(locked);
    // The check runs only when isLocked reports true, so the test still passes where the file
    // could not be locked.
    if (unchangeable.isLocked()) {
        QFile file(locked);
        QVERIFY(!file.open(QIODevice::WriteOnly));
        QCOMPARE(SystemErrorText::fromFile(file), noPermission);
    }
}

QTEST_GUILESS_MAIN(TestSystemErrorText)
#include "tst_systemerrortext.moc"
