/*
 * Opens, checks, creates and rewrites the contest's SQLite file through DbConnection, using
 * SqlStatement for the queries that read rows. open validates in a fixed order: the file exists,
 * SQLite opens it, the main database is not read-only, a real write succeeds, and both tables have
 * their required columns. Each write runs its steps inside connection.inTransaction, chaining
 * Outcome so the first failing step is what the lambda returns, and then wraps that error in a
 * user-facing message. runForEach prepares one statement and re-binds it per value set, which the
 * bank and roster writes rely on for large tables.
 */
#include "ContestDatabase.h"

#include "DbConnection.h"
#include "ProgramPaths.h"
#include "SqlStatement.h"
#include "SystemErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The columns each table must have for the program's statements to work.
const QStringList questionColumns = { u"编号"_s, u"类型"_s, u"题目"_s, u"答案"_s, u"限时"_s, u"分值"_s, u"是否抽过"_s };
const QStringList scoreColumns = { u"id"_s, u"选手"_s, u"分数"_s };

// Yields an empty list when the table does not exist, which open reports as a missing table; the
// loop also stops at the first step that is not a row.
QStringList columnsOf(DbConnection &connection, const QString &table)
{
    QStringList names;
    SqlStatement statement(connection.handle(), u"SELECT name FROM pragma_table_info(?)"_s, { table });
    while (statement.step() == SqlStatement::Step::Row)
        names << statement.value(0).toString();
    return names;
}

// Writes one page and takes it back: the header's user version is set to the
// value it has, which still makes SQLite create the journal beside the file
// and copy the page into it. A folder that cannot be written, a full disk or
// another program's lock fails here as it would at the first draw.
Outcome probeWrite(DbConnection &connection)
{
    // The current value is read first so the write below sets the header to what it already holds
    // and changes nothing.
    SqlStatement version(connection.handle(), u"PRAGMA user_version"_s);
    if (version.step() != SqlStatement::Step::Row)
        return Outcome::failure(version.error(), version.errorCode());
    const qint64 value = version.value(0).toLongLong();
    // BEGIN IMMEDIATE takes the write lock at once, so a lock held by another connection fails
    // here too.
    Outcome outcome = connection.execute(u"BEGIN IMMEDIATE"_s);
    if (outcome)
        outcome = connection.execute(u"PRAGMA user_version = %1"_s.arg(value));
    if (sqlite3_get_autocommit(connection.handle()) == 0)
        connection.execute(u"ROLLBACK"_s);
    return outcome;
}

QString unwritableWhat(const QString &fullPath, const Outcome &cause)
{
    const QString folder = QFileInfo(fullPath).absolutePath();
    // Masking keeps only the primary result code, so an extended code such as a read-only variant
    // falls into the SQLITE_READONLY case.
    switch (cause.databaseCode & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return u"数据库文件“%1”所在的文件夹“%2”不能写入（无法在其中建立日志文件），抽题记录和分数将无法保存"_s.arg(
            fullPath, folder);
    case SQLITE_FULL:
        return u"磁盘已满，数据库文件“%1”无法写入，抽题记录和分数将无法保存"_s.arg(fullPath);
    default:
        return u"数据库文件“%1”无法写入，抽题记录和分数将无法保存"_s.arg(fullPath);
    }
}

// Only a file with an AUTOINCREMENT table has one.
bool hasSequenceTable(DbConnection &connection)
{
    SqlStatement statement(connection.handle(), u"SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'"_s);
    return statement.step() == SqlStatement::Step::Row;
}

// After the bank was emptied: the next question gets 编号 1 again.
Outcome restartNumbering(DbConnection &connection)
{
    // Deleting from sqlite_sequence in a file that has none would fail as an unknown table, so
    // this returns success instead.
    if (!hasSequenceTable(connection))
        return Outcome::success();
    // With the row gone and the table empty, the next AUTOINCREMENT key starts from 1.
    return connection.execute(u"delete from sqlite_sequence where name = '题库'"_s);
}

const QString insertQuestion = u"insert into 题库 (类型,题目,答案,限时,分值,是否抽过) values (?,?,?,?,?,?)"_s;

// The order matches insertQuestion's placeholders and the first six of the update in
// storeQuestions, which appends the rowid as the seventh.
QVariantList fieldValues(const Question &q)
{
    return { q.type, q.text, q.answer, q.timeLimit, q.value, q.drawnFlag };
}

// One statement run once per set of values, prepared once: preparing it anew
// for each of ten thousand rows would cost more than writing them.
Outcome runForEach(DbConnection &connection, const QString &sql, const QList<QVariantList> &valueSets)
{
    // An empty list prepares nothing and succeeds, so callers can pass empty delete, update or
    // insert lists.
    if (valueSets.isEmpty())
        return Outcome::success();
    // The first set is bound when the statement is built; the rest are re-bound with runAgain, and
    // the first failure stops the loop and returns that error.
    SqlStatement statement(connection.handle(), sql, valueSets.first());
    if (!statement.isValid() || !statement.run())
        return Outcome::failure(statement.error(), statement.errorCode());
    for (qsizetype i = 1; i < valueSets.size(); ++i) {
        if (!statement.runAgain(valueSets.at(i)))
            return Outcome::failure(statement.error(), statement.errorCode());
    }
    return Outcome::success();
}

// Collects every rowid currently in 题库; storeQuestions uses it to tell which incoming rowids still
// name a row.
Outcome readRowIds(DbConnection &connection, QSet<qint64> &rowIds)
{
    SqlStatement statement(connection.handle(), u"select rowid from 题库"_s);
    for (;;) {
        switch (statement.step()) {
        case SqlStatement::Step::Row:
            rowIds.insert(statement.value(0).toLongLong());
            break;
        case SqlStatement::Step::Done:
            return Outcome::success();
        case SqlStatement::Step::Error:
            return Outcome::failure(statement.error(), statement.errorCode());
        }
    }
}

} // namespace

QString ContestDatabase::filePath(const QString &folder)
{
    return ProgramPaths::join(folder, QString::fromUtf8(fileName));
}

Outcome ContestDatabase::createFile(const QString &path)
{
    // NewOnly below also fails if a file appears between this check and the open.
    if (QFileInfo::exists(path))
        return Outcome::failure(u"数据库文件“%1”已经存在"_s.arg(path));
    // A file of no bytes is an empty database to SQLite, so the connection,
    // which never creates files, can open it and lay out the tables.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Outcome::failure(u"无法创建数据库文件“%1”：%2"_s.arg(path, SystemErrorText::fromFile(file)));
    file.close();
    DbConnection connection;
    // The connection only opens existing files, hence the empty file created just before.
    if (!connection.open(path))
        return Outcome::failure(connection.lastError());
    return createSchema(connection);
}

Outcome ContestDatabase::createSchema(DbConnection &connection)
{
    // IF NOT EXISTS lets this run on a file that already has some of the tables or indexes, adding
    // only what is missing.
    const Outcome outcome = connection.inTransaction([&connection] {
        // The six question columns are text on purpose: flags and values are
        // compared as exact texts ("0", "10"), never as numbers.
        Outcome step = connection.execute(u"CREATE TABLE IF NOT EXISTS 题库 (编号 INTEGER PRIMARY KEY AUTOINCREMENT, "
                                          "类型 TEXT, 题目 TEXT, 答案 TEXT, 限时 TEXT, 分值 TEXT, 是否抽过 TEXT)"_s);
        if (step)
            step = connection.execute(u"CREATE TABLE IF NOT EXISTS 分数 (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                      "选手 TEXT, 分数 INTEGER)"_s);
        // Counts and draws select by type and flag, risk questions also by
        // value. Each index keeps its candidates in 编号 order, so a draw steps
        // to the k-th one without reading or sorting the others.
        if (step)
            step = connection.execute(u"CREATE INDEX IF NOT EXISTS 题库_类型_是否抽过 ON 题库 (类型, 是否抽过)"_s);
        if (step)
            step = connection.execute(
                u"CREATE INDEX IF NOT EXISTS 题库_类型_是否抽过_分值 ON 题库 (类型, 是否抽过, 分值)"_s);
        return step;
    });
    if (!outcome)
        return Outcome::failure(u"无法建立数据库的表：%1"_s.arg(outcome.error));
    return outcome;
}

Outcome ContestDatabase::check(const QString &path)
{
    DbConnection connection;
    return open(connection, path);
}

Outcome ContestDatabase::open(DbConnection &connection, const QString &path)
{
    const QFileInfo info(path);
    const QString fullPath = info.absoluteFilePath();
    if (!info.exists())
        return Outcome::failure(u"找不到数据库文件“%1”。"_s.arg(fullPath));
    if (!info.isFile())
        return Outcome::failure(u"“%1”不是数据库文件，而是一个文件夹。"_s.arg(fullPath));

    if (!connection.open(path)) {
        const Outcome cause = connection.lastFailure();
        const int code = cause.databaseCode & 0xff;
        // A file that is not a database, a corrupt one, or a failure carrying SQLITE_OK all get
        // the same "not a valid database" message.
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_OK)
            return Outcome::failure(u"无法打开数据库文件“%1”：它不是有效的数据库或已损坏。"_s.arg(fullPath));
        return Outcome::databaseFailure(u"无法打开数据库文件“%1”"_s.arg(fullPath), fullPath, cause);
    }
    // sqlite3_db_readonly returns 1 only for a read-only main database; -1 (no such name) passes
    // on to the write probe.
    if (sqlite3_db_readonly(connection.handle(), "main") == 1)
        return Outcome::failure(u"数据库文件“%1”是只读的，无法保存抽题记录和分数。"_s.arg(fullPath));
    // Catches what the read-only flag misses, such as a folder where the journal cannot be
    // created.
    if (const Outcome written = probeWrite(connection); !written)
        return Outcome::databaseFailure(unwritableWhat(fullPath, written), fullPath, written);

    const QList<QPair<QString, QStringList>> tables = { { u"题库"_s, questionColumns }, { u"分数"_s, scoreColumns } };
    // Extra columns and any column order are accepted; names are matched case-insensitively, as
    // SQLite treats them.
    for (const auto &[table, columns] : tables) {
        const QStringList present = columnsOf(connection, table);
        if (present.isEmpty())
            return Outcome::failure(u"数据库文件“%1”中缺少表“%2”。"_s.arg(fullPath, table));
        for (const QString &column : columns) {
            if (!present.contains(column, Qt::CaseInsensitive))
                return Outcome::failure(u"数据库文件“%1”中的表“%2”缺少列“%3”。"_s.arg(fullPath, table, column));
        }
    }
    return Outcome::success();
}

Outcome ContestDatabase::replaceQuestions(DbConnection &connection, const QList<Question> &questions)
{
    const Outcome outcome = connection.inTransaction([&connection, &questions] {
        // Delete, renumber, then insert: each step runs only if the one before succeeded.
        Outcome step = connection.execute(u"delete from 题库"_s);
        // The new bank is numbered 1, 2, 3 … in its order again, not after the old one.
        if (step)
            step = restartNumbering(connection);
        QList<QVariantList> rows;
        rows.reserve(questions.size());
        for (const Question &q : questions)
            rows << fieldValues(q);
        // The rows are built even after a failed step but are only written when every step so far
        // succeeded.
        return step ? runForEach(connection, insertQuestion, rows) : step;
    });
    if (!outcome)
        return Outcome::failure(u"保存题库失败，题库保持原样：%1"_s.arg(outcome.error));
    return outcome;
}

Outcome ContestDatabase::storeQuestions(DbConnection &connection, const QList<StoredQuestion> &questions)
{
    const Outcome outcome = connection.inTransaction([&connection, &questions] {
        QSet<qint64> present;
        // A failed read leaves step false, so every later step is skipped and this failure is
        // returned.
        Outcome step = readRowIds(connection, present);
        QList<QVariantList> updates;
        QList<QVariantList> inserts;
        QSet<qint64> kept;
        for (const StoredQuestion &stored : questions) {
            QVariantList values = fieldValues(stored.question);
            // A question keeps its row only when its rowid is positive, still present and not
            // already claimed; for rowIds 5, 5, 0 with row 5 present, row 5 is updated once and
            // two rows are inserted.
            if (stored.rowId > 0 && present.contains(stored.rowId) && !kept.contains(stored.rowId)) {
                kept.insert(stored.rowId);
                // The rowid is appended as the seventh value for the update's where clause.
                updates << (values << stored.rowId);
            } else {
                inserts << values;
            }
        }
        // No kept row, for example every rowid 0 after an import, empties the table and restarts
        // 编号 at 1 instead of deleting row by row.
        if (step && kept.isEmpty()) {
            step = connection.execute(u"delete from 题库"_s);
            if (step)
                step = restartNumbering(connection);
        } else if (step) {
            QList<QVariantList> removed;
            // Rows are deleted before updates and inserts, so the new rows get keys after the rows
            // that remain.
            for (const qint64 rowId : std::as_const(present)) {
                if (!kept.contains(rowId))
                    removed << QVariantList { rowId };
            }
            step = runForEach(connection, u"delete from 题库 where rowid = ?"_s, removed);
        }
        if (step)
            step = runForEach(connection,
                u"update 题库 set 类型 = ?, 题目 = ?, 答案 = ?, 限时 = ?, 分值 = ?, 是否抽过 = ? where rowid = ?"_s,
                updates);
        // Inserts run last, in the given order, so they follow every kept row.
        return step ? runForEach(connection, insertQuestion, inserts) : step;
    });
    if (!outcome)
        return Outcome::failure(u"保存题库失败，题库保持原样：%1"_s.arg(outcome.error));
    return outcome;
}

Outcome ContestDatabase::readQuestionFlags(DbConnection &connection, QHash<qint64, QString> &flags)
{
    // The map is cleared first, so on an error it holds only the rows read before the failure.
    flags.clear();
    SqlStatement statement(connection.handle(), u"select rowid, 是否抽过 from 题库"_s);
    for (;;) {
        switch (statement.step()) {
        case SqlStatement::Step::Row: {
            const QVariant flag = statement.value(1);
            // A NULL flag becomes a null QString, which a caller can tell apart from an empty
            // text.
            flags.insert(statement.value(0).toLongLong(), flag.isNull() ? QString() : flag.toString());
            break;
        }
        case SqlStatement::Step::Done:
            return Outcome::success();
        case SqlStatement::Step::Error:
            return Outcome::failure(statement.error());
        }
    }
}

Outcome ContestDatabase::replaceRoster(DbConnection &connection, const QStringList &names, int startScore)
{
    const Outcome outcome = connection.inTransaction([&connection, &names, startScore] {
        // Ids are not renumbered, so the new rows' AUTOINCREMENT ids continue after the old ones.
        Outcome step = connection.execute(u"delete from 分数 "_s);
        for (const QString &name : names) {
            // The first failed insert stops the loop and its outcome is returned; a repeated name
            // gets a row of its own.
            if (!step)
                break;
            step = connection.execute(u"insert into 分数 (选手,分数) values (?,?)"_s, { name, startScore });
        }
        return step;
    });
    if (!outcome)
        return Outcome::failure(u"保存选手名单失败，名单保持原样：%1"_s.arg(outcome.error));
    return outcome;
}
