#include "DbConnection.h"

#include "SqlStatement.h"
#include "SystemErrorText.h"

#include <QFileInfo>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

DbConnection::~DbConnection()
{
    close();
}

bool DbConnection::open(const QString &path)
{
    close();
    m_path = path;
    m_lastError.clear();
    m_lastErrorCode = 0;

    // SQLite treats a missing file as a new empty database only with
    // SQLITE_OPEN_CREATE; without it a missing "data.mdb" stays missing.
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        m_lastErrorCode = rc;
        m_lastError = QFileInfo::exists(path) ? u"无法打开数据库文件“%1”：%2"_s.arg(path,
                          db ? SystemErrorText::fromSqlite(sqlite3_extended_errcode(db), sqlite3_system_errno(db),
                              QString::fromUtf8(sqlite3_errmsg(db)))
                             : SystemErrorText::fromSqlite(rc, 0, QString::fromUtf8(sqlite3_errstr(rc))))
                                              : u"找不到数据库文件“%1”"_s.arg(path);
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    m_db = db;

    // The default rollback journal with a full sync on commit: a committed
    // score or flag survives the machine losing power. Reading the schema
    // here also tells a file that is no database at all.
    const Outcome setup = execute(u"PRAGMA synchronous = FULL"_s);
    SqlStatement schema(m_db, u"SELECT count(*) FROM sqlite_master"_s);
    if (!setup || schema.step() != SqlStatement::Step::Row) {
        m_lastErrorCode = setup ? schema.errorCode() : setup.databaseCode;
        m_lastError = u"文件“%1”不是可用的数据库：%2"_s.arg(path, setup ? schema.error() : setup.error);
        close();
        return false;
    }
    return true;
}

void DbConnection::close()
{
    if (m_db) {
        // sqlite3_close_v2 defers the release until every statement is
        // finalised, so a forgotten statement cannot keep the file half-open.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool DbConnection::fileHasMoved() const
{
    int moved = 0;
    return m_db && sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

Outcome DbConnection::execute(const QString &sql, const QVariantList &values)
{
    SqlStatement statement(m_db, sql, values);
    if (!statement.isValid() || !statement.run()) {
        m_lastError = statement.error();
        m_lastErrorCode = statement.errorCode();
        return Outcome::failure(m_lastError, m_lastErrorCode);
    }
    return Outcome::success();
}

qint64 DbConnection::changes() const
{
    return m_db ? qint64(sqlite3_changes64(m_db)) : 0;
}

Outcome DbConnection::inTransaction(const std::function<Outcome()> &work)
{
    if (!m_db) {
        m_lastError = u"数据库未打开"_s;
        return Outcome::failure(m_lastError);
    }
    // Nested calls become savepoints, so an inner failure still undoes only its own part.
    const bool nested = sqlite3_get_autocommit(m_db) == 0;
    const Outcome begun = execute(nested ? u"SAVEPOINT quizhost_work"_s : u"BEGIN IMMEDIATE"_s);
    if (!begun)
        return begun;

    Outcome outcome = work();
    if (outcome) {
        outcome = execute(nested ? u"RELEASE quizhost_work"_s : u"COMMIT"_s);
        if (outcome)
            return outcome;
    }
    const QString reason = outcome.error.isEmpty() ? m_lastError : outcome.error;
    if (nested) {
        execute(u"ROLLBACK TO quizhost_work"_s);
        execute(u"RELEASE quizhost_work"_s);
    } else if (sqlite3_get_autocommit(m_db) == 0) {
        execute(u"ROLLBACK"_s);
    }
    m_lastError = reason;
    return Outcome::failure(reason, outcome.databaseCode);
}
