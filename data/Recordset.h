#pragma once

#include "Outcome.h"

#include <QString>
#include <QVariantList>

#include <vector>

class DbConnection;

// A read cursor over the rows of one query, bound to a connection. The rows
// are read at open, the first one current; writes go through DbConnection
// and ContestDatabase, never through here.
class Recordset final
{
    Q_DISABLE_COPY_MOVE(Recordset)
public:
    Recordset() = default;

    void setConnection(DbConnection *connection) { m_connection = connection; }
    DbConnection *connection() const { return m_connection; }

    // Runs the query with its values bound and reads its rows. A statement
    // that would change the database is refused without running. A failed
    // query leaves an empty result.
    bool open(const QString &sql, const QVariantList &values = {});
    void close();

    int recordCount() const { return int(m_rows.size()); }
    int fieldCount() const { return int(m_columns.size()); }

    void moveFirst();
    void moveNext();
    void moveTo(int position);
    bool atEnd() const; // no current row

    QString readText(const QString &column) const;
    QString readText(int position) const;
    qint64 readInteger(const QString &column) const;

    QString lastError() const { return m_lastError; }
    // The result row (1-based) at which the last open() stopped reading on an
    // error, the rows before it having been read; 0 when no row failed.
    int failedRow() const { return m_failedRow; }
    // The last failure with the database's result code, for Outcome::databaseFailure.
    Outcome lastFailure() const { return Outcome::failure(m_lastError, m_lastErrorCode); }

private:
    int columnIndex(const QString &column) const;
    const QVariantList *currentRow() const;
    bool fail(const QString &why, int databaseCode = 0);

    DbConnection *m_connection = nullptr;
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
    int m_position = 0;
    QString m_lastError;
    int m_lastErrorCode = 0;
    int m_failedRow = 0;
};
