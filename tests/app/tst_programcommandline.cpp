// The built program on the command line, without a display: what a terminal
// user sees for --help, --version and mistakes, and the exit statuses.

#include "ProgramRun.h"
#include "TempContest.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

// Each slot runs the built program through runWithoutDisplay in a chosen working directory, then
// checks its exit, status, standard output and error output.
class TestProgramCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusAndOutput_data();
    void statusAndOutput();
    void exportResults_data();
    void exportResults();
    void phoneLinks();
    void phoneLinksRefused_data();
    void phoneLinksRefused();
};

void TestProgramCommandLine::statusAndOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("outputStarts");
    // An empty QString means the error output must be empty.
    QTest::addColumn<QString>("errorMentions"); // the one line on the error output, or none

    QTest::newRow("--help") << QStringList { u"--help"_s } << 0 << u"用法：quizhost"_s << QString();
    QTest::newRow("-h") << QStringList { u"-h"_s } << 0 << u"用法：quizhost"_s << QString();
    QTest::newRow("--version") << QStringList { u"--version"_s } << 0 << u"quizhost "_s << QString();
    // Usage mistakes exit with 2; failures found later exit with 1.
    QTest::newRow("unknown option") << QStringList { u"--bogus"_s } << 2 << QString() << u"--bogus"_s;
    QTest::newRow("two folders") << QStringList { u"初赛"_s, u"决赛"_s } << 2 << QString() << u"决赛"_s;
    // A folder is only looked at once a display is there: nothing is made.
    QTest::newRow("folder, no display") << QStringList { u"新比赛"_s } << 1 << QString() << u"DISPLAY"_s;
}

void TestProgramCommandLine::statusAndOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, outputStarts);
    QFETCH(QString, errorMentions);

    // The temporary folder is the working directory and must still be empty afterwards.
    QTemporaryDir place;
    QVERIFY(place.isValid());
    const ProgramRun run = runWithoutDisplay(arguments, place.path());
    // A run that did not exit normally fails here, showing its error output.
    QVERIFY2(run.exited, qPrintable(run.error));

    const QString &output = run.output;
    const QString &error = run.error;
    QCOMPARE(run.status, status);
    // An empty outputStarts demands no standard output at all.
    if (outputStarts.isEmpty())
        QVERIFY2(output.isEmpty(), qPrintable(output));
    else
        QVERIFY2(output.startsWith(outputStarts), qPrintable(output));
    if (errorMentions.isEmpty()) {
        QVERIFY2(error.isEmpty(), qPrintable(error));
    } else {
        QVERIFY2(error.contains(errorMentions), qPrintable(error));
        // Exactly one newline means exactly one line of error output.
        QCOMPARE(error.count(u'\n'), 1);
    }
    // Nothing may be made in the working directory, not even the folder the arguments named.
    QCOMPARE(QDir(place.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestProgramCommandLine::exportResults_data()
{
    // Each "@" is replaced by the contest folder's path.
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the contest folder
    QTest::addColumn<bool>("inContest"); // run in the contest folder rather than an empty one
    QTest::addColumn<QString>("written"); // the file made, relative to the contest folder
    QTest::addColumn<QString>("errorMentions");

    QTest::newRow("xlsx of a folder") << QStringList { u"--export-results"_s, u"@/成绩.xlsx"_s, u"@"_s } << false
                                      << u"成绩.xlsx"_s << QString();
    // With no folder given, the working directory, here the contest folder, is the contest, and
    // the relative file is written there.
    QTest::newRow("pdf of the working directory")
        << QStringList { u"--export-results"_s, u"成绩.pdf"_s } << true << u"成绩.pdf"_s << QString();
    QTest::newRow("csv, the file first") << QStringList { u"@"_s, u"--export-results"_s, u"@/名次.csv"_s } << false
                                         << u"名次.csv"_s << QString();
    // An unsupported extension fails, and the error lists .xlsx among the kinds it accepts.
    QTest::newRow("unknown kind") << QStringList { u"--export-results"_s, u"@/成绩.doc"_s, u"@"_s } << false
                                  << QString() << u".xlsx"_s;
    QTest::newRow("no such folder") << QStringList { u"--export-results"_s, u"a.csv"_s, u"@/没有"_s } << false
                                    << QString() << u"不存在"_s;
    // No folder is given and the run happens in the empty folder, so the working directory has no
    // database.
    QTest::newRow("no data.mdb here") << QStringList { u"--export-results"_s, u"@/a.csv"_s } << false << QString()
                                      << u"data.mdb"_s;
    // A missing file is a usage mistake.
    QTest::newRow("file missing") << QStringList { u"--export-results"_s } << false << QString()
                                  << u"--export-results"_s;
}

// Without a display: status 0 and the file, or status 1 (2 for a usage
// mistake) with one line saying why.
void TestProgramCommandLine::exportResults()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, inContest);
    QFETCH(QString, written);
    QFETCH(QString, errorMentions);

    // A contest with one team scoring 100, so an export has a row to write.
    TempContest contest;
    contest.addScore(u"一队"_s, 100);
    QTemporaryDir elsewhere;
    for (QString &argument : arguments)
        argument.replace(u"@"_s, contest.folder());
    const ProgramRun run = runWithoutDisplay(arguments, inContest ? contest.folder() : elsewhere.path());
    QVERIFY2(run.exited, qPrintable(run.error));
    const QString &error = run.error;
    if (errorMentions.isEmpty()) {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(run.status, 0);
        // The exported file must exist in the contest folder and not be empty.
        QVERIFY(contest.fileBytes(written).size() > 0);
    } else {
        // Any nonzero status is accepted, since usage mistakes give 2 and other failures give 1.
        QVERIFY(run.status != 0);
        QVERIFY2(error.contains(errorMentions), qPrintable(error));
        QCOMPARE(error.count(u'\n'), 1);
    }
    // Even failed runs write nothing into the working directory.
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// The links of a contest folder, for scripts and printing: one line per
// team in roster order, then the remote's; the same on every run.
void TestProgramCommandLine::phoneLinks()
{
    TempContest contest;
    contest.addScore(u"一队"_s, 0);
    // A name with a tab, which would break the tab-separated line if printed as it is.
    contest.addScore(u"有\t制表符"_s, 0);
    // A team with an empty name.
    contest.addScore(QString(), 0);
    // The [myset] entry must survive the run, and the port must appear in every link.
    contest.writeSettings("[myset]\nq=28\n[phones]\nport=9123\n");
    QTemporaryDir elsewhere;
    const ProgramRun first = runWithoutDisplay({ u"--phone-links"_s, contest.folder() }, elsewhere.path());
    QCOMPARE(first.status, 0);
    QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
    // Skipping empty parts drops what follows the final newline.
    const QStringList lines = first.output.split(u'\n', Qt::SkipEmptyParts);
    // Three teams plus the remote give four lines.
    QCOMPARE(lines.size(), 4);
    // The tab is printed as a space, the unnamed third team gets a name built from its position,
    // and the last line is the remote's.
    const QStringList names { u"一队"_s, u"有 制表符"_s, u"第3队"_s, u"主持人"_s };
    QStringList tokens;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(u'\t');
        // Each line holds a name and a link separated by exactly one tab.
        QCOMPARE(fields.size(), 2);
        QCOMPARE(fields.at(0), names.at(i));
        const QUrl url(fields.at(1));
        QCOMPARE(url.scheme(), u"http"_s);
        QCOMPARE(url.port(), 9123);
        // The three team links use /t/ and the remote's uses /r/; the rest of the path is the
        // token.
        QCOMPARE(url.path().left(3), i < 3 ? u"/t/"_s : u"/r/"_s);
        tokens << url.path().mid(3);
        // Each printed token must already be stored in the folder's settings.
        QVERIFY(contest.settingsText().contains(tokens.last().toLatin1()));
    }
    // All four tokens must differ.
    QCOMPARE(QSet<QString>(tokens.cbegin(), tokens.cend()).size(), 4);
    // The settings of the folder keep what they held.
    QVERIFY(contest.settingsText().contains("q=28"));

    const ProgramRun second = runWithoutDisplay({ u"--phone-links"_s, contest.folder() }, elsewhere.path());
    QCOMPARE(second.status, 0);
    // The second run must print the same text, so the stored tokens are reused rather than made
    // anew.
    QCOMPARE(second.output, first.output);
}

void TestProgramCommandLine::phoneLinksRefused_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the contest folder
    QTest::addColumn<bool>("withDatabase");
    QTest::addColumn<bool>("settingsWritable");
    // For failures, text the one line of error output must contain.
    QTest::addColumn<QString>("errorMentions");
    QTest::newRow("no such folder") << QStringList { u"--phone-links"_s, u"@/没有"_s } << true << true << u"不存在"_s;
    // A contest folder without its database is refused.
    QTest::newRow("no data.mdb") << QStringList { u"--phone-links"_s, u"@"_s } << false << true << u"data.mdb"_s;
    // Links the contest would not accept are never printed.
    QTest::newRow("tokens not stored") << QStringList { u"--phone-links"_s, u"@"_s } << true << false
                                       << u"无法存入 font.ini"_s;
}

void TestProgramCommandLine::phoneLinksRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, withDatabase);
    QFETCH(bool, settingsWritable);
    QFETCH(QString, errorMentions);
    TempContest contest;
    // Removing the database gives the "no data.mdb" row.
    if (!withDatabase)
        contest.removeFile(u"data.mdb"_s);
    // A directory named font.ini stands where the settings file would be, so the settings cannot
    // be written.
    if (!settingsWritable)
        QVERIFY(QDir(contest.folder()).mkdir(u"font.ini"_s));
    for (QString &argument : arguments)
        argument.replace(u"@"_s, contest.folder());
    QTemporaryDir elsewhere;
    const ProgramRun run = runWithoutDisplay(arguments, elsewhere.path());
    // Every refusal exits with 1 and prints no links.
    QCOMPARE(run.status, 1);
    QVERIFY(run.output.isEmpty());
    QVERIFY2(run.error.contains(errorMentions), qPrintable(run.error));
    QCOMPARE(run.error.count(u'\n'), 1);
    // A refusal writes no [phones] section into the settings.
    QVERIFY(!contest.settingsText().contains("[phones]"));
}

QTEST_GUILESS_MAIN(TestProgramCommandLine)
#include "tst_programcommandline.moc"
