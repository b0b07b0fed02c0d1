/*
 * Tests the settings functions against raw ini bytes, placed with writeSettings on a TempContest
 * and read back with settingsText, as the tests rely on both ends using that contest's file.
 * Reading looks up a key in the [myset] section, matching names in any case, and gives a null
 * string when the file, section or key is missing. Writing replaces only the value part of one
 * line or adds the missing section or key. Every other byte is kept, including comments, line-end
 * style and text that is not UTF-8. A value holding a line break or an empty key is refused. A
 * multi-key write stores either every pair or none.
 */
#include "Settings.h"
#include "TempContest.h"
#include "TextNumber.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestSettings final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void read_data();
    void read();
    void writeChangesOnlyItsOwnLine();
    void writeAddsWhatIsMissing_data();
    void writeAddsWhatIsMissing();
    void valueIsStoredAsGiven();
    void lineBreakInValueIsRefused();
    void writeIntoMissingFolderFails();
};

void TestSettings::read_data()
{
    QTest::addColumn<QByteArray>("ini"); // a null array: no file at all
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    const QByteArray normal = "[myset]\nq=28\na=20\nmax=200\n";
    QTest::newRow("q") << normal << u"q"_s << u"28"_s;
    QTest::newRow("max") << normal << u"max"_s << u"200"_s;
    QTest::newRow("no file") << QByteArray() << u"q"_s << QString();
    QTest::newRow("empty file") << QByteArray("") << u"q"_s << QString();
    QTest::newRow("no section") << QByteArray("[other]\nq=28\n") << u"q"_s << QString();
    QTest::newRow("q without a") << QByteArray("[myset]\nq=28\n") << u"a"_s << QString();
    // Names match in any case, in both directions: "MAX" finds "max" here, and the section
    // "[MySet]" counts as [myset] in the next row.
    QTest::newRow("key case") << normal << u"MAX"_s << u"200"_s;
    QTest::newRow("section case") << QByteArray("[MySet]\nQ=30\n") << u"q"_s << u"30"_s;
    // Blanks and tabs around the brackets, the section name, the key and the value are trimmed,
    // while the blank inside the value stays: "28 pt".
    QTest::newRow("blanks around") << QByteArray("  [ myset ]  \n\t q  = 28 pt \t\n") << u"q"_s << u"28 pt"_s;
    QTest::newRow("letters") << QByteArray("[myset]\nq=abc\n") << u"q"_s << u"abc"_s;
    // An empty value compares equal to the null string that a missing key gives.
    QTest::newRow("empty value") << QByteArray("[myset]\nq=\n") << u"q"_s << QString();
    // Surrounding double quotes are removed from the value.
    QTest::newRow("quotes dropped") << QByteArray("[myset]\nq=\"28\"\n") << u"q"_s << u"28"_s;
    QTest::newRow("other section's key") << QByteArray("[other]\nmax=9\n[myset]\nq=1\n") << u"max"_s << QString();
    // Only the first [myset] section is searched, so the later q=2 is never seen.
    QTest::newRow("first section counts") << QByteArray("[myset]\nq=1\n[myset]\nq=2\n") << u"q"_s << u"1"_s;
    // A line starting with ';' is a comment and defines no key.
    QTest::newRow("comment is no key") << QByteArray("[myset]\n;q=1\n") << u"q"_s << QString();
    QTest::newRow("windows lines") << QByteArray("[myset]\r\nq=28\r\na=20\r\n") << u"q"_s << u"28"_s;
    // A UTF-8 byte-order mark before the first section does not stop "[myset]" from being
    // recognized.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[myset]\nq=28\n") << u"q"_s << u"28"_s;
    QTest::newRow("chinese") << QByteArray("[myset]\nq=二十八\n") << u"q"_s << u"二十八"_s;
    QTest::newRow("no final line break") << QByteArray("[myset]\nmax=150") << u"max"_s << u"150"_s;
}

void TestSettings::read()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, key);
    QFETCH(QString, value);
    TempContest contest;
    // A null array skips writing, so no file exists at all, which is not the same as the "empty
    // file" row where a zero-byte file is written.
    if (!ini.isNull())
        contest.writeSettings(ini);
    QCOMPARE(readSetting(key), value);
}

void TestSettings::writeChangesOnlyItsOwnLine()
{
    TempContest contest;
    // Comments, other sections, Windows line breaks and a GBK-encoded line
    // that is not UTF-8 must all come back byte for byte.
    const QByteArray before = "; 字体设置\r\n"
                              "[Other]\r\n"
                              "q=99\r\n"
                              "name=\xB1\xE0\xBA\xC5\r\n"
                              "\r\n"
                              "[MYSET]\r\n"
                              "Q = 28\r\n"
                              "; answer below\r\n"
                              "a=20\r\n"
                              "max=200\r\n"
                              "\r\n"
                              "[tail]\r\n"
                              "x=1";
    contest.writeSettings(before);
    QVERIFY(writeSetting(u"q"_s, u"36"_s));
    QVERIFY(writeSetting(u"a"_s, u"24"_s));
    // Only the text after '=' on a matched line changes: "Q = 28" becomes "Q =36", keeping the
    // key's spelling and the blank before '='; the CRLF ending and the undecodable bytes in
    // [Other] stay untouched.
    const QByteArray after = "; 字体设置\r\n"
                             "[Other]\r\n"
                             "q=99\r\n"
                             "name=\xB1\xE0\xBA\xC5\r\n"
                             "\r\n"
                             "[MYSET]\r\n"
                             "Q =36\r\n"
                             "; answer below\r\n"
                             "a=24\r\n"
                             "max=200\r\n"
                             "\r\n"
                             "[tail]\r\n"
                             "x=1";
    QCOMPARE(contest.settingsText(), after);
    // Unchanged lines still parse after the rewrite.
    QCOMPARE(readSetting(u"max"_s), u"200"_s);
    QCOMPARE(readSetting(u"q"_s), u"36"_s);
}

void TestSettings::writeAddsWhatIsMissing_data()
{
    QTest::addColumn<QByteArray>("before"); // a null array: no file at all
    QTest::addColumn<QByteArray>("after");
    // A missing file is created holding the section header and the key, with LF line ends.
    QTest::newRow("no file") << QByteArray() << QByteArray("[myset]\nq=28\n");
    QTest::newRow("empty file") << QByteArray("") << QByteArray("[myset]\nq=28\n");
    // A missing section is appended at the end of the file, with a line break added first when the
    // last line lacked one.
    QTest::newRow("no section, no final break")
        << QByteArray("[other]\nx=1") << QByteArray("[other]\nx=1\n[myset]\nq=28\n");
    // A new key goes straight after the section's last non-blank line, before the blank line that
    // separates it from [other].
    QTest::newRow("no key: after the section's last line")
        << QByteArray("[myset]\nmax=200\n\n[other]\nx=1\n") << QByteArray("[myset]\nmax=200\nq=28\n\n[other]\nx=1\n");
    QTest::newRow("empty section at the end without break") << QByteArray("[myset]") << QByteArray("[myset]\nq=28\n");
    // The added line takes the file's own CRLF ending.
    QTest::newRow("windows lines kept") << QByteArray("[myset]\r\nmax=200\r\n")
                                        << QByteArray("[myset]\r\nmax=200\r\nq=28\r\n");
}

void TestSettings::writeAddsWhatIsMissing()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    TempContest contest;
    if (!before.isNull())
        contest.writeSettings(before);
    QVERIFY(writeSetting(u"q"_s, u"28"_s));
    QCOMPARE(contest.settingsText(), after);
}

void TestSettings::valueIsStoredAsGiven()
{
    TempContest contest;
    contest.writeSettings("[myset]\nq=1\nmax=200\n");
    // The value is stored verbatim, blanks included, as "q= 28 "; reading trims it, so
    // textToInteger later gives 28.
    QVERIFY(writeSetting(u"q"_s, u" 28 "_s));
    // A key the section lacks is added after its last line, here after max=200.
    QVERIFY(writeSetting(u"a"_s, u"abc"_s));
    QCOMPARE(contest.settingsText(), QByteArray("[myset]\nq= 28 \nmax=200\na=abc\n"));
    QCOMPARE(readSetting(u"a"_s), u"abc"_s);
    // Text with no leading number converts to 0.
    QCOMPARE(textToInteger(readSetting(u"a"_s)), 0);
    QCOMPARE(textToInteger(readSetting(u"q"_s)), 28);
    QCOMPARE(readSetting(u"max"_s), u"200"_s);
}

void TestSettings::lineBreakInValueIsRefused()
{
    TempContest contest;
    const QByteArray before = "[myset]\nq=28\n";
    contest.writeSettings(before);
    // Were this accepted, the line break would smuggle a second [myset] line and a max=0 key into
    // the file.
    QVERIFY(!writeSetting(u"q"_s, u"1\n[myset]\nmax=0"_s));
    // An empty key is refused as well, and the file stays byte for byte as it was.
    QVERIFY(!writeSetting(QString(), u"1"_s));
    QCOMPARE(contest.settingsText(), before);
    // Several keys in one write: one refused value stores none of them.
    const Outcome both = writeSettings({ { u"q"_s, u"36"_s }, { u"a"_s, u"1\r2"_s } });
    QVERIFY(!both);
    QVERIFY2(both.error.contains(u"换行"_s), qPrintable(both.error));
    QCOMPARE(contest.settingsText(), before);
}

void TestSettings::writeIntoMissingFolderFails()
{
    TempContest contest;
    // The folder is never created, so the write fails rather than making it, and the read then
    // finds nothing.
    const QString ini = contest.filePath(u"no-such-folder/font.ini"_s);
    QVERIFY(!writeSettingTo(ini, u"q"_s, u"28"_s));
    QCOMPARE(readSettingFrom(ini, u"q"_s), QString());
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
