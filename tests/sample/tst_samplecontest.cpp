/*
 * Checks a prepared sample contest folder and the program that builds one. initTestCase checks and
 * opens the folder's data.mdb into m_connection. The database tests then read that connection
 * through Recordset, using either the contest screen's own statements or checks on every question
 * and roster row. Other tests read font.ini and the two JPEG pictures directly, and measure the
 * stored texts with the contest font. The last two tests run the maker as a separate process in
 * temporary folders: once to see that a rerun keeps edited files and restores only deleted ones,
 * and once per bad bank line to see that the build fails without leaving a database.
 */
#include "ContestDatabase.h"
#include "DbConnection.h"
#include "Recordset.h"
#include "Settings.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Both folder paths come from build-time macros; contestFile joins a name onto the contest folder
// with a forward slash.
const QString contestDir = QString::fromUtf8(QUIZHOST_CONTEST_DIR);
const QString sampleDir = QString::fromUtf8(QUIZHOST_SAMPLE_DIR);

QString contestFile(const QString &name)
{
    return contestDir + u'/' + name;
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal only to
// empty content.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the sample maker on a folder, with the given bank file (the sample's by default).
int runMaker(const QString &folder, const QString &bankPath = sampleDir + u"/questions.tsv"_s)
{
    QProcess maker;
    // The maker's error output goes straight into the test's own, so its messages show in the test
    // log.
    maker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    maker.start(QString::fromUtf8(QUIZHOST_MAKE_SAMPLE),
        { u"--bank"_s, bankPath, u"--roster"_s, sampleDir + u"/roster.txt"_s, u"--settings"_s,
            sampleDir + u"/font.ini"_s, u"--template"_s, sampleDir + u"/题库.xls"_s, folder });
    // A run that outlasts 60 seconds or ends in a crash gives -1, which no test expects as
    // success; otherwise the maker's own exit code is returned.
    if (!maker.waitForFinished(60000) || maker.exitStatus() != QProcess::NormalExit)
        return -1;
    return maker.exitCode();
}

// The question and answer texts of the contest screen: 宋体 bold, which the
// program maps to Noto Serif CJK.
QFont contestFont(const QString &sizeKey)
{
    QFont font(u"Noto Serif CJK SC"_s);
    font.setBold(true);
    // The size is the integer stored under sizeKey in the contest's font.ini; settingsAreNumbers
    // checks separately that each such key holds a positive number.
    font.setPointSize(readSettingFrom(contestFile(u"font.ini"_s), sizeKey).toInt());
    return font;
}

} // namespace

class TestSampleContest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void undrawnCounts_data();
    void undrawnCounts();
    void everyQuestionIsPlayable();
    void rosterStartsAtHundred();
    void settingsAreNumbers_data();
    void settingsAreNumbers();
    void screenIsFilled();
    void longestTextsFitTheirBox();
    void pictures_data();
    void pictures();
    void rerunCreatesOnlyMissingFiles();
    void faultySampleBankStopsTheMaker_data();
    void faultySampleBankStopsTheMaker();

private:
    // Opened once in initTestCase and shared by every test that reads data.mdb; each Recordset is
    // pointed at it with setConnection.
    DbConnection m_connection;
};

void TestSampleContest::initTestCase()
{
    // The database is checked before it is opened, so a malformed file fails here with the check's
    // own error text rather than later inside a query.
    const Outcome checked = ContestDatabase::check(contestFile(u"data.mdb"_s));
    QVERIFY2(checked.ok, qPrintable(checked.error));
    QVERIFY(m_connection.open(contestFile(u"data.mdb"_s)));
}

// The counts the contest screen shows, with its own statements.
void TestSampleContest::undrawnCounts_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("atLeast");
    QTest::newRow("必答题") << u"select * from 题库 where 类型='必答题' and 是否抽过='0'"_s << 10;
    QTest::newRow("抢答题") << u"select * from 题库 where 类型='抢答题' and 是否抽过='0' "_s << 10;
    // Each risk value of 10, 20 and 30 gets its own row and needs at least four undrawn questions,
    // while each of the two other types needs ten.
    for (const QString &value : { u"10"_s, u"20"_s, u"30"_s }) {
        QTest::addRow("风险题 %s", qPrintable(value))
            << u"select * from 题库 where 类型='风险题' and 是否抽过='0' and 分值='"_s + value + u"'"_s << 4;
    }
}

void TestSampleContest::undrawnCounts()
{
    QFETCH(QString, statement);
    QFETCH(int, atLeast);
    Recordset records;
    records.setConnection(&m_connection);
    // If a statement fails, the recordset's last error is printed, so a wrong table or column name
    // shows up directly.
    QVERIFY2(records.open(statement), qPrintable(records.lastError()));
    QCOMPARE_GE(records.recordCount(), atLeast);
}

void TestSampleContest::everyQuestionIsPlayable()
{
    Recordset records;
    records.setConnection(&m_connection);
    // The readText indices below follow this column order: 0 type, 1 question, 2 answer, 3 time
    // limit, 4 value, 5 drawn flag.
    QVERIFY(records.open(u"select 类型,题目,答案,限时,分值,是否抽过 from 题库 "_s));
    QVERIFY(records.recordCount() > 0);
    // Accepts only whole numbers from 1 up, with no sign and no leading zero: "30" passes, while
    // "0", "030" and "-5" fail.
    static const QRegularExpression wholePositive(u"^[1-9][0-9]*$"_s);
    bool someQuote = false;
    for (records.moveFirst(); !records.atEnd(); records.moveNext()) {
        const QString text = records.readText(1);
        QVERIFY2(!text.trimmed().isEmpty() && !records.readText(2).trimmed().isEmpty(), qPrintable(text));
        QVERIFY2(wholePositive.match(records.readText(3)).hasMatch(), qPrintable(text));
        // Every question must start undrawn, with the same '0' the counting statements select on,
        // and every type other than 风险题 must be worth 10.
        QCOMPARE(records.readText(5), u"0"_s);
        if (records.readText(0) != u"风险题"_s)
            QCOMPARE(records.readText(4), u"10"_s);
        // Records whether at least one question text holds a single quote, which the check after
        // the loop requires.
        someQuote = someQuote || text.contains(u'\'');
    }
    // The quotes must reach the table unchanged, not be dropped on the way.
    QVERIFY(someQuote);
}

void TestSampleContest::rosterStartsAtHundred()
{
    Recordset records;
    records.setConnection(&m_connection);
    QVERIFY(records.open(u"select * from 分数 order by id"_s));
    // The sample roster holds exactly five rows, read in id order, each with a name and a starting
    // score of 100.
    QCOMPARE(records.recordCount(), 5);
    for (records.moveFirst(); !records.atEnd(); records.moveNext()) {
        QVERIFY(!records.readText(u"选手"_s).isEmpty());
        QCOMPARE(records.readInteger(u"分数"_s), 100);
    }
}

void TestSampleContest::settingsAreNumbers_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("q") << u"q"_s;
    QTest::newRow("a") << u"a"_s;
    QTest::newRow("max") << u"max"_s;
}

void TestSampleContest::settingsAreNumbers()
{
    QFETCH(QString, key);
    bool isNumber = false;
    // toInt sets isNumber to false on empty or non-numeric text, so a missing key fails here too;
    // a zero or negative value fails the next check.
    const int value = readSettingFrom(contestFile(u"font.ini"_s), key).toInt(&isNumber);
    QVERIFY(isNumber);
    QVERIFY(value > 0);
}

// A hall's projector rarely is 1024 x 768: the sample fills whatever screen it gets.
void TestSampleContest::screenIsFilled()
{
    QCOMPARE(readSettingFrom(contestFile(u"font.ini"_s), u"fit"_s), u"1"_s);
}

// The longest question and answer must fit the 679 x 384 text box at the
// sizes in font.ini, or the projected text is cut off.
void TestSampleContest::longestTextsFitTheirBox()
{
    Recordset records;
    records.setConnection(&m_connection);
    QVERIFY(records.open(u"select 题目,答案 from 题库 "_s));
    // Both question and answer texts are measured against the same box, starting at the origin.
    const QRect box(0, 0, 679, 384);
    const QFontMetrics question(contestFont(u"q"_s));
    const QFontMetrics answer(contestFont(u"a"_s));
    // With word wrap the bounding rectangle grows downward line by line, so text taller than 384
    // pixels gives a rectangle the box does not contain, and so does a word too wide to break
    // within 679.
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    for (records.moveFirst(); !records.atEnd(); records.moveNext()) {
        const QString text = records.readText(0);
        QVERIFY2(box.contains(question.boundingRect(box, flags, text)), qPrintable(text));
        const QString solution = records.readText(1);
        QVERIFY2(box.contains(answer.boundingRect(box, flags, solution)), qPrintable(solution));
    }
}

void TestSampleContest::pictures_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QSize>("size");
    QTest::newRow("banner") << u"banner.jpg"_s << QSize(1024, 125);
    QTest::newRow("cover") << u"screen.jpg"_s << QSize(1024, 768);
}

void TestSampleContest::pictures()
{
    QFETCH(QString, fileName);
    QFETCH(QSize, size);
    QImageReader reader(contestFile(fileName));
    // format() must report JPEG before any decoding; if decoding then gives a null image, the
    // reader's error text is printed.
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    // Rendered artwork, not an empty canvas.
    QVERIFY(image.pixel(0, 0) != image.pixel(size.width() / 2, size.height() / 2)
        || image.pixel(0, 0) != image.pixel(size.width() - 1, size.height() - 1));
}

// A rebuild keeps the user's bank, settings and replaced picture, and only
// brings back a picture that is gone.
void TestSampleContest::rerunCreatesOnlyMissingFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A first run into an empty folder must succeed and create all five files, with the question
    // template copied byte for byte from the sample folder.
    QCOMPARE(runMaker(dir.path()), 0);
    for (const QString &name : { u"data.mdb"_s, u"font.ini"_s, u"banner.jpg"_s, u"screen.jpg"_s, u"题库.xls"_s })
        QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));
    QCOMPARE(fileBytes(dir.filePath(u"题库.xls"_s)), fileBytes(sampleDir + u"/题库.xls"_s));

    {
        // The braces end this connection's lifetime before the files are snapshotted and the maker
        // runs again.
        DbConnection connection;
        QVERIFY(connection.open(dir.filePath(u"data.mdb"_s)));
        // Removes every 必答题 question and sets every score to 150, so a freshly built database
        // would differ from this edited one.
        QVERIFY(connection.execute(u"delete from 题库 where 类型=?"_s, { u"必答题"_s }).ok);
        QVERIFY(connection.execute(u"update 分数 set 分数=?"_s, { 150 }).ok);
    }
    // The settings, banner and template are edited and the cover picture removed; the snapshots
    // taken after these steps are what the rerun must leave untouched.
    QVERIFY(writeSettingTo(dir.filePath(u"font.ini"_s), u"q"_s, u"18"_s));
    QFile banner(dir.filePath(u"banner.jpg"_s));
    QVERIFY(banner.open(QIODevice::WriteOnly | QIODevice::Truncate));
    banner.write("the user's own title picture");
    banner.close();
    QVERIFY(QFile::remove(dir.filePath(u"screen.jpg"_s)));
    QFile filledIn(dir.filePath(u"题库.xls"_s));
    QVERIFY(filledIn.open(QIODevice::WriteOnly | QIODevice::Truncate));
    filledIn.write("the quiz master's own questions");
    filledIn.close();
    const QByteArray database = fileBytes(dir.filePath(u"data.mdb"_s));
    const QByteArray settings = fileBytes(dir.filePath(u"font.ini"_s));

    // The second run over the edited folder must succeed, leave each kept file byte for byte as
    // snapshotted, and bring back only screen.jpg, as a 1024 x 768 image.
    QCOMPARE(runMaker(dir.path()), 0);
    QCOMPARE(fileBytes(dir.filePath(u"data.mdb"_s)), database);
    QCOMPARE(fileBytes(dir.filePath(u"font.ini"_s)), settings);
    QCOMPARE(fileBytes(dir.filePath(u"banner.jpg"_s)), QByteArray("the user's own title picture"));
    QCOMPARE(QImage(dir.filePath(u"screen.jpg"_s)).size(), QSize(1024, 768));
    QCOMPARE(fileBytes(dir.filePath(u"题库.xls"_s)), QByteArray("the quiz master's own questions"));
}

// A slip in the sample bank fails the build and leaves no database that a
// later build would keep.
void TestSampleContest::faultySampleBankStopsTheMaker_data()
{
    QTest::addColumn<QByteArray>("line");
    // Each row is one bad bank line; this row has only four tab-separated fields, while every
    // other row has five.
    QTest::newRow("four columns") << QByteArray("必答题\t题目\t答案\t30\n");
    QTest::newRow("unknown type") << QByteArray("选答题\t题目\t答案\t30\t10\n");
    QTest::newRow("risk value 15") << QByteArray("风险题\t题目\t答案\t30\t15\n");
    QTest::newRow("time limit 0") << QByteArray("抢答题\t题目\t答案\t0\t10\n");
    QTest::newRow("empty answer") << QByteArray("抢答题\t题目\t\t20\t10\n");
}

void TestSampleContest::faultySampleBankStopsTheMaker()
{
    QFETCH(QByteArray, line);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile bank(dir.filePath(u"bank.tsv"_s));
    QVERIFY(bank.open(QIODevice::WriteOnly));
    // A valid line comes first, so the failure must come from the appended line and not from an
    // empty or wholly bad bank.
    bank.write("必答题\t好题目\t好答案\t30\t10\n" + line);
    bank.close();

    // The contest subfolder does not exist beforehand; the maker must end with a non-zero result
    // and leave no data.mdb inside it.
    QCOMPARE_NE(runMaker(dir.filePath(u"contest"_s), bank.fileName()), 0);
    QVERIFY(!QFile::exists(dir.filePath(u"contest/data.mdb"_s)));
}

QTEST_MAIN(TestSampleContest)
#include "tst_samplecontest.moc"
