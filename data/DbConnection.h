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

    // Opens the existing file read-write. The password is accepted for the
    // callers' sake; the store has none.
    bool open(const QString &path, const QString &password = {});
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    QString lastError() const { return m_lastError; }

    // Runs one statement with its values bound, reading nothing back.
    Outcome execute(const QString &sql, const QVariantList &values = {});

    // Runs work inside one transaction: committed when work succeeds, rolled
    // back (leaving the old rows) when it fails.
    Outcome inTransaction(const std::function<Outcome()> &work);

    // True when the open file has been deleted or renamed since it was opened:
    // what is written through this connection then reaches no file anybody opens.
    bool fileHasMoved() const;

    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    QString m_path;
    QString m_lastError;
};
