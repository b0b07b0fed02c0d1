/*
 * Tests ContestDatabase's file check, its whole-table replacement of the question bank and the
 * roster, and the UndrawnQuestions count and draw, all on TempContest files.
 * checkNamesPathAndFault damages a sound bank in one chosen way beforehand, then requires check to
 * fail with the absolute path and a fault-specific phrase, to leave the file's bytes unchanged and
 * to leave no journal behind. The replace tests read rows back through the contest to check text
 * kept verbatim, written order and rollback of both tables when a trigger rejects a row. FullDisk
 * and ImmutableFile build the faults that need system tools, and the test skips when these cannot
 * be set up.
 */
#include "ContestDatabase.h"
#include "DbConnection.h"
#include "ImmutableFile.h"
#include "Recordset.h"
#include "TempContest.h"
#include "UndrawnQuestions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Fills every field except id; the answer is the text with 的答案 appended and the flag is "0", so it
// matches rows read back once their ids are cleared.
Question question(const QString &type, const QString &text, const QString &value = u"10"_s)
{
    Question q;
    q.type = type;
    q.text = text;
    q.answer = text + u"的答案"_s;
    q.timeLimit = u"30"_s;
    q.value = value;
    q.drawnFlag = u"0"_s;
    return q;
}

// Clears the keys the bank assigned, so that read-back lists compare on content only.
QList<Question> withoutIds(QList<Question> questions)
{
    for (Question &q : questions)
        q.id = 0;
    return questions;
}

// Runs a system tool to its end, quietly; true when it succeeded.
bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Gives up after 10 seconds; a timeout, a crash or a non-zero exit all return false.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A tiny file system holding a copy of the bank and nothing else to spare:
// the journal finds no room. Unmounted when the guard goes.
class FullDisk final
{
    Q_DISABLE_COPY_MOVE(FullDisk)
public:
    // Each step can fail, so isFull() stays false and the test skips: for example, when mount
    // cannot run or the copy or filler file fails.
    FullDisk(const QString &folder, const QString &bank)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = runTool(u"mount"_s, { u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=256k"_s, u"tmpfs"_s, folder });
        if (!m_mounted || !QFile::copy(bank, path()))
            return;
        QFile filler(folder + u"/filler"_s);
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(512, 'x');
        // Writes 512-byte blocks until a write or a flush falls short, which leaves the file
        // system with no room for a journal.
        while (filler.write(block) == block.size() && filler.flush()) { }
        m_full = true;
    }
    ~FullDisk()
    {
        // Unmounts only what this guard mounted.
        if (m_mounted)
            runTool(u"umount"_s, { m_folder });
    }
    bool isFull() const { return m_full; }
    QString path() const { return m_folder + u"/data.mdb"_s; }

private:
    QString m_folder;
    bool m_mounted = false;
    bool m_full = false;
};

} // namespace

class TestContestDatabase final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checkNamesPathAndFault_data();
    void checkNamesPathAndFault();
    void replaceQuestionsKeepsOrderAndText();
    void rosterComesBackInWrittenOrder();
    void failedReplaceLeavesOldRows_data();
    void failedReplaceLeavesOldRows();
    void countsAndDrawWorkWithoutIndex();
};

void TestContestDatabase::checkNamesPathAndFault_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("words");
    // An empty phrase means check must succeed.
    QTest::newRow("sound") << u"none"_s << QString();
    QTest::newRow("missing") << u"missing"_s << u"找不到"_s;
    QTest::newRow("folder") << u"folder"_s << u"文件夹"_s;
    QTest::newRow("not a database") << u"garbage"_s << u"不是有效的数据库"_s;
    QTest::newRow("no question table") << u"drop 题库"_s << u"缺少表“题库”"_s;
    QTest::newRow("no score table") << u"drop 分数"_s << u"缺少表“分数”"_s;
    QTest::newRow("no flag column") << u"column"_s << u"缺少列“是否抽过”"_s;
    QTest::newRow("read-only file") << u"read-only file"_s << u"是只读的"_s;
    QTest::newRow("read-only folder") << u"read-only folder"_s << u"不能写入"_s;
    QTest::newRow("no room for the journal") << u"full"_s << u"磁盘已满"_s;
    QTest::newRow("held by another program") << u"lock"_s << u"数据库被其他程序占用"_s;
}

void TestContestDatabase::checkNamesPathAndFault()
{
    QFETCH(QString, fault);
    QFETCH(QString, words);
    TempContest contest;
    // The full-disk case replaces this with the bank's copy on the small file system.
    QString path = contest.databasePath();
    if (fault == u"missing"_s) {
        contest.removeFile(u"data.mdb"_s);
    } else if (fault == u"folder"_s) {
        contest.removeFile(u"data.mdb"_s);
        QVERIFY(QDir(contest.folder()).mkdir(u"data.mdb"_s));
    } else if (fault == u"garbage"_s) {
        // 4096 bytes of 'x' stand where the database file should be.
        contest.writePicture(u"data.mdb"_s, QByteArray(4096, 'x'));
    } else if (fault.startsWith(u"drop "_s)) {
        QVERIFY(contest.execute(u"drop table "_s + fault.mid(5)));
    } else if (fault == u"column"_s) {
        QVERIFY(contest.execute(u"drop table 题库"_s));
        // Recreated without the 是否抽过 column.
        QVERIFY(contest.execute(u"create table 题库 (编号 INTEGER PRIMARY KEY, 类型 TEXT, "
                                "题目 TEXT, 答案 TEXT, 限时 TEXT, 分值 TEXT)"_s));
    }

    std::unique_ptr<ImmutableFile> readOnly;
    if (fault.startsWith(u"read-only"_s)) {
        readOnly = std::make_unique<ImmutableFile>(fault.endsWith(u"file"_s) ? path : contest.folder());
        if (!readOnly->isLocked())
            QSKIP("chattr +i is not available here");
    }
    std::unique_ptr<FullDisk> full;
    if (fault == u"full"_s) {
        // The copy lives in its own folder inside the contest, and its path replaces path below.
        full = std::make_unique<FullDisk>(contest.filePath(u"full"_s), path);
        if (!full->isFull())
            QSKIP("no small file system can be mounted here");
        path = full->path();
    }
    DbConnection holder;
    // holder keeps an exclusive transaction open while check runs.
    if (fault == u"lock"_s) {
        QVERIFY(holder.open(path));
        QVERIFY(holder.execute(u"begin exclusive"_s));
    }
    auto fileBytes = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Empty when the file is missing or is a folder, which the later comparison also covers.
    const QByteArray bytesBefore = fileBytes(path);

    const Outcome outcome = ContestDatabase::check(path);
    // check must succeed exactly when no fault phrase is expected.
    QCOMPARE(outcome.ok, words.isEmpty());
    if (!outcome.ok) {
        QVERIFY2(outcome.error.contains(QFileInfo(path).absoluteFilePath()), qPrintable(outcome.error));
        QVERIFY2(outcome.error.contains(words), qPrintable(outcome.error));
    }
    if (fault == u"missing"_s)
        QVERIFY(!QFileInfo::exists(path)); // checking must not create it either
    // The write check takes its write back: the file is as it was, no journal left.
    QCOMPARE(fileBytes(path), bytesBefore);
    // No "-journal" file may remain next to the bank.
    QVERIFY(!QFileInfo::exists(path + u"-journal"_s));
}

void TestContestDatabase::replaceQuestionsKeepsOrderAndText()
{
    TempContest contest;
    contest.addQuestion(u"必答题"_s, u"旧题"_s);
    DbConnection connection;
    QVERIFY(connection.open(contest.databasePath()));

    // Quotes, semicolons, comment marks and a newline must be stored verbatim, not run as SQL.
    QList<Question> bank = { question(u"风险题"_s, u"It's a \"trap\"; --"_s, u"30"_s),
        question(u"必答题"_s, u"第二题\n两行"_s), question(u"抢答题"_s, u"'); delete from 题库; --"_s) };
    bank[1].drawnFlag = u"1"_s;
    bank[2].value = QString(); // an empty cell stays an empty text
    QVERIFY(ContestDatabase::replaceQuestions(connection, bank));
    // Rows come back with exactly the written values and in the written order.
    QCOMPARE(withoutIds(contest.questions()), bank);

    // The bank editor's view reads them back in the same natural order.
    Recordset view;
    view.setConnection(&connection);
    // The query has no order by, so this checks the natural order that an editor reading the table
    // sees.
    QVERIFY(view.open(u"select 类型,题目,答案,限时,分值,是否抽过 from 题库 "_s));
    QCOMPARE(view.recordCount(), 3);
    for (int r = 0; r < 3; ++r, view.moveNext())
        QCOMPARE(view.readText(1), bank.at(r).text);

    bank.removeFirst();
    // A shorter list replaces the whole table, and an empty list leaves it empty.
    QVERIFY(ContestDatabase::replaceQuestions(connection, bank));
    QCOMPARE(withoutIds(contest.questions()), bank);
    QVERIFY(ContestDatabase::replaceQuestions(connection, {}));
    QVERIFY(contest.questions().isEmpty());
}

void TestContestDatabase::rosterComesBackInWrittenOrder()
{
    TempContest contest;
    DbConnection connection;
    QVERIFY(connection.open(contest.databasePath()));
    // Not in sorted order, so reading back in sorted order would fail.
    const QStringList names = { u"丙队"_s, u"甲队"_s, u"乙队"_s };
    for (int round = 0; round < 3; ++round) {
        // Each round rewrites the whole roster with the same names and a new score, 100, 101, then
        // 102, and no duplicate rows may build up.
        QVERIFY(ContestDatabase::replaceRoster(connection, names, 100 + round));
        const QList<ScoreRow> rows = contest.scores();
        QCOMPARE(rows.size(), 3);
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(rows.at(k).name, names.at(k));
            QCOMPARE(rows.at(k).score, 100 + round);
        }
    }
}

void TestContestDatabase::failedReplaceLeavesOldRows_data()
{
    QTest::addColumn<bool>("roster");
    QTest::newRow("bank") << false;
    QTest::newRow("roster") << true;
}

// A trigger rejects the second new row, after the delete and the first insert ran.
void TestContestDatabase::failedReplaceLeavesOldRows()
{
    QFETCH(bool, roster);
    TempContest contest;
    contest.addQuestion(u"必答题"_s, u"旧题一"_s);
    contest.addQuestion(u"抢答题"_s, u"旧题二"_s);
    contest.addScore(u"旧队"_s, 70);
    const QList<Question> oldBank = contest.questions();
    const QList<ScoreRow> oldRoster = contest.scores();
    // The trigger rejects the row named 坏 in either the 分数 or the 题库 table, so the first new row
    // has already been inserted when it fires.
    QVERIFY(contest.execute(roster ? u"create trigger reject before insert on 分数 when new.选手 = '坏' "
                                     "begin select raise(abort, 'rejected'); end"_s
                                   : u"create trigger reject before insert on 题库 when new.题目 = '坏' "
                                     "begin select raise(abort, 'rejected'); end"_s));

    DbConnection connection;
    QVERIFY(connection.open(contest.databasePath()));
    const Outcome outcome = roster ? ContestDatabase::replaceRoster(connection, { u"好"_s, u"坏"_s }, 0)
                                   : ContestDatabase::replaceQuestions(
                                       connection, { question(u"必答题"_s, u"好"_s), question(u"必答题"_s, u"坏"_s) });
    // The error names the part being written: 名单 for the roster, 题库 for the bank.
    QVERIFY(!outcome);
    QVERIFY2(outcome.error.contains(roster ? u"名单"_s : u"题库"_s), qPrintable(outcome.error));
    // Both tables are unchanged, so the delete and the first insert were rolled back together.
    QCOMPARE(contest.questions(), oldBank);
    QCOMPARE(contest.scores(), oldRoster);

    // The connection has no transaction left open: the next write goes through.
    QVERIFY(ContestDatabase::replaceRoster(connection, { u"新队"_s }, 5));
    QCOMPARE(contest.scores().size(), 1);
}

void TestContestDatabase::countsAndDrawWorkWithoutIndex()
{
    TempContest contest;
    // The bank still has to pass check and serve counts and draws after this index has been
    // dropped.
    QVERIFY(contest.execute(u"drop index 题库_类型_是否抽过"_s));
    const qint64 id = contest.addQuestion(u"风险题"_s, u"题"_s, u"答"_s, u"30"_s, u"30"_s);
    contest.addQuestion(u"风险题"_s, u"另一题"_s, u"答"_s, u"30"_s, u"10"_s);
    QVERIFY(ContestDatabase::check(contest.databasePath()));

    DbConnection connection;
    QVERIFY(connection.open(contest.databasePath()));
    Recordset rows;
    rows.setConnection(&connection);
    // Only the 风险题 whose 分值 is "30" is counted at value 30.
    QCOMPARE(UndrawnQuestions::count(rows, u"风险题"_s, 30).n, 1);
    // The pick always returns index 0, the first of the candidates.
    const UndrawnQuestions::Draw draw = UndrawnQuestions::drawOne(rows, u"风险题"_s, 30, [](int) { return 0; });
    QVERIFY2(draw.outcome, qPrintable(draw.outcome.error));
    QCOMPARE(draw.question.id, id);
    // The draw also marks the row in the file.
    QCOMPARE(contest.questionFlag(id), u"1"_s);
}

QTEST_GUILESS_MAIN(TestContestDatabase)
#include "tst_contestdatabase.moc"
