/*
 * Runs the program binary as a child process on a temporary contest and checks its results export
 * from outside: the exit status, the stderr text and the files left behind. One case puts a
 * symbolic link, to a file or to nowhere, where the export is to go. The other holds the database
 * under an exclusive lock from another connection. run() strips the display variables first, so
 * the command has no window system to reach.
 */
#include "DbConnection.h"
#include "TempContest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// `quizhost --export-results FILE FOLDER` where the file or the database is
// not simply there for the taking.
class TestExportCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linkIsReplacedNotWrittenThrough_data();
    void linkIsReplacedNotWrittenThrough();
    void lockedDatabaseSaysAnotherProgramHoldsIt();

private:
    // The program's status; its stderr in error.
    static int run(const QStringList &arguments, QString &error);
};

// Returns -1 both on a 60-second timeout and on a crash, so neither can pass for exit code 0 or 1.
int TestExportCommand::run(const QStringList &arguments, QString &error)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these removed the program has no display to connect to, so the export has to work
    // without one.
    for (const QString &name : { u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s })
        environment.remove(name);
    program.setProcessEnvironment(environment);
    // QUIZHOST_PROGRAM names the binary under test.
    program.start(qEnvironmentVariable("QUIZHOST_PROGRAM"), arguments);
    if (!program.waitForFinished(60000))
        return -1;
    error = QString::fromUtf8(program.readAllStandardError());
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
}

void TestExportCommand::linkIsReplacedNotWrittenThrough_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dangling");
    QTest::newRow("csv over a link to a file") << u"成绩.csv"_s << false;
    QTest::newRow("xlsx over a link that leads nowhere") << u"成绩.xlsx"_s << true;
}

void TestExportCommand::linkIsReplacedNotWrittenThrough()
{
    QFETCH(QString, name);
    QFETCH(bool, dangling);
    TempContest contest;
    contest.addScore(u"一队"_s, 100);
    QTemporaryDir elsewhere;
    const QString theirs = elsewhere.filePath(u"theirs"_s);
    if (!dangling) {
        QFile file(theirs);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("their data");
    }
    const QString target = contest.filePath(name);
    // The target in the contest folder becomes a link to theirs, which may not exist.
    QVERIFY(QFile::link(theirs, target));

    QString error;
    QCOMPARE(run({ u"--export-results"_s, target, contest.folder() }, error), 0);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!QFileInfo(target).isSymLink());
    QVERIFY(contest.fileBytes(name).size() > 0);
    // elsewhere holds theirs only when this test made it. The export must not create it through a
    // dangling link.
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), dangling ? QStringList() : QStringList { u"theirs"_s });
    if (!dangling) {
        QFile file(theirs);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("their data"));
    }
}

// Another program is writing data.mdb (it holds the exclusive lock): the
// command says so, in the contest screen's words, and writes nothing.
void TestExportCommand::lockedDatabaseSaysAnotherProgramHoldsIt()
{
    TempContest contest;
    contest.addScore(u"一队"_s, 100);
    DbConnection other;
    QVERIFY(other.open(contest.databasePath()));
    // BEGIN EXCLUSIVE on this connection keeps every other connection out of the file until the
    // ROLLBACK below.
    QVERIFY(other.execute(u"BEGIN EXCLUSIVE"_s));

    QString error;
    // Expects exit code 1 and a single stderr line in the program's own words, not SQLite's
    // message.
    QCOMPARE(run({ u"--export-results"_s, contest.filePath(u"成绩.csv"_s), contest.folder() }, error), 1);
    QVERIFY2(error.contains(u"数据库被其他程序占用"_s), qPrintable(error));
    QVERIFY2(!error.contains(u"database is locked"_s), qPrintable(error));
    QCOMPARE(error.count(u'\n'), 1);
    QVERIFY(!QFileInfo::exists(contest.filePath(u"成绩.csv"_s)));
    other.execute(u"ROLLBACK"_s);
}

QTEST_GUILESS_MAIN(TestExportCommand)
#include "tst_exportcommand.moc"
