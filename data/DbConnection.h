#pragma once

#include "Outcome.h"

#include <QString>
#include <QVariantList>

#include <functional>

struct sqlite3;

// An open read-write connection to the contest database file "data.mdb".
// The file is never created here: a missing file stays missing.
class DbConnection final
{
    Q_DISABLE_COPY_MOVE(DbConnection)
public:
    DbConnection() = default;
    ~DbConnection();

    // Opens the existing file read-write.
    bool open(const QString &path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    QString lastError() const { return m_lastError; }
    // The last failure with the database's result code, for Outcome::databaseFailure.
    Outcome lastFailure() const { return Outcome::failure(m_lastError, m_lastErrorCode); }

    // Runs one statement with its values bound, reading nothing back. A
    // failure carries the database's reason and result code.
    Outcome execute(const QString &sql, const QVariantList &values = {});
    // Rows changed by the last insert, update or delete on this connection.
    qint64 changes() const;

    // Runs work inside one transaction (BEGIN IMMEDIATE: the write lock is
    // taken first, so nothing read inside can change before the commit):
    // committed when work succeeds, rolled back (leaving the old rows) when it fails.
    Outcome inTransaction(const std::function<Outcome()> &work);

    // How long a statement waits for another connection's lock before it fails
    // as busy. Short, so the contest screen never freezes; a draw waits at most
    // twice (for the write lock and at the commit).
    static constexpr int busyTimeoutMs = 450;

    // True when the open file has been deleted or renamed since it was opened:
    // what is written through this connection then reaches no file anybody opens.
    bool fileHasMoved() const;

    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    QString m_path;
    QString m_lastError;
    int m_lastErrorCode = 0;
};
