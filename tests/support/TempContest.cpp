/*
 * Builds a throw-away contest folder in a QTemporaryDir. The constructor creates the database file
 * there and points ProgramPaths at the folder; the destructor undoes that and restores any saved
 * working directory. Each database helper opens its own DbConnection on databasePath() for one
 * call, so it sees what the code under test has stored. The file helpers read and write whole
 * files by name inside the folder.
 */
#include "TempContest.h"

#include "ContestDatabase.h"
#include "DbConnection.h"
#include "ProgramPaths.h"
#include "Recordset.h"
#include "TableRows.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

TempContest::TempContest()
{
    // Without a folder nothing else is set up, and the program folder is left unchanged.
    if (!m_dir.isValid()) {
        m_error = m_dir.errorString();
        return;
    }
    const Outcome created = ContestDatabase::createFile(databasePath());
    if (!created)
        m_error = created.error;
    // Set even when creating the database failed; callers check isValid().
    ProgramPaths::setProgramFolder(folder());
}

TempContest::~TempContest()
{
    ProgramPaths::setProgramFolder({});
    if (!m_previousWorkingDirectory.isEmpty())
        QDir::setCurrent(m_previousWorkingDirectory);
}

QString TempContest::folder() const
{
    return m_dir.path();
}

QString TempContest::filePath(const QString &fileName) const
{
    return ProgramPaths::join(folder(), fileName);
}

QString TempContest::databasePath() const
{
    return ContestDatabase::filePath(folder());
}

void TempContest::useWorkingDirectory()
{
    // Only the first call records the directory, so repeated calls still restore the one from
    // before any of them.
    if (m_previousWorkingDirectory.isEmpty())
        m_previousWorkingDirectory = QDir::currentPath();
    QDir::setCurrent(folder());
}

qint64 TempContest::addQuestion(const QString &type, const QString &text, const QString &answer,
    const QString &timeLimit, const QString &value, const QString &flag)
{
    Question question;
    question.type = type;
    question.text = text;
    question.answer = answer;
    question.timeLimit = timeLimit;
    question.value = value;
    question.drawnFlag = flag;
    return addQuestion(question);
}

qint64 TempContest::addQuestion(const Question &question)
{
    return insert(u"insert into 题库 (类型,题目,答案,限时,分值,是否抽过) values (?,?,?,?,?,?)"_s,
        { question.type, question.text, question.answer, question.timeLimit, question.value, question.drawnFlag });
}

qint64 TempContest::addScore(const QString &name, int score)
{
    return insert(u"insert into 分数 (选手,分数) values (?,?)"_s, { name, score });
}

qint64 TempContest::insert(const QString &sql, const QVariantList &values)
{
    DbConnection connection;
    Recordset rows;
    rows.setConnection(&connection);
    // Any failed step gives 0. last_insert_rowid is read on the same connection, since SQLite
    // reports it only for that connection's own last insert.
    if (!connection.open(databasePath()) || !connection.execute(sql, values)
        || !rows.open(u"select last_insert_rowid() as 行号"_s))
        return 0;
    return rows.readInteger(u"行号"_s);
}

QString TempContest::questionFlag(qint64 id) const
{
    DbConnection connection;
    Recordset rows;
    rows.setConnection(&connection);
    if (!connection.open(databasePath()) || !rows.open(u"select 是否抽过 from 题库 where 编号=?"_s, { id }))
        return {};
    return rows.readText(0);
}

QList<Question> TempContest::questions() const
{
    QList<Question> result;
    DbConnection connection;
    Recordset rows;
    rows.setConnection(&connection);
    // rowid breaks ties between rows that share a 编号, so the order stays stable.
    if (!connection.open(databasePath()) || !rows.open(u"select * from 题库 order by 编号, rowid"_s))
        return result;
    for (; !rows.atEnd(); rows.moveNext())
        result << TableRows::question(rows);
    return result;
}

QList<ScoreRow> TempContest::scores() const
{
    QList<ScoreRow> result;
    DbConnection connection;
    Recordset rows;
    rows.setConnection(&connection);
    if (!connection.open(databasePath()) || !rows.open(u"select * from 分数 order by id"_s))
        return result;
    for (; !rows.atEnd(); rows.moveNext())
        result << ScoreRow { rows.readInteger(u"id"_s), rows.readText(u"选手"_s), int(rows.readInteger(u"分数"_s)) };
    return result;
}

bool TempContest::execute(const QString &sql, const QVariantList &values)
{
    DbConnection connection;
    // False when the database cannot be opened or the statement fails.
    return connection.open(databasePath()) && connection.execute(sql, values).ok;
}

void TempContest::writeSettings(const QByteArray &iniText)
{
    writeFile(u"font.ini"_s, iniText);
}

QByteArray TempContest::settingsText() const
{
    return fileBytes(u"font.ini"_s);
}

void TempContest::writePicture(const QString &fileName, const QByteArray &bytes)
{
    writeFile(fileName, bytes);
}

QByteArray TempContest::fileBytes(const QString &fileName) const
{
    QFile file(filePath(fileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TempContest::removeFile(const QString &fileName)
{
    // A missing file is ignored without a report.
    QFile::remove(filePath(fileName));
}

void TempContest::writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(filePath(fileName));
    // Truncate leaves only the new bytes in the file; a failed open writes nothing and reports
    // nothing.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}
