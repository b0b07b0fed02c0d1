#pragma once

#include "Outcome.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <vector>

class DbConnection;
class SqlStatement;

// A cursor over the result of one statement, bound to a connection.
// A query's rows are read at open; a filter narrows the visible rows, and
// counts and positions follow it. Written fields are stored by update().
class Recordset final
{
    Q_DISABLE_COPY_MOVE(Recordset)
public:
    Recordset() = default;

    void setConnection(DbConnection *connection) { m_connection = connection; }
    DbConnection *connection() const { return m_connection; }

    // Runs the statement with its values bound. A query leaves its first row
    // current; other statements read nothing back. A failed statement leaves
    // an empty result. The mode is accepted for the callers' sake (always 1).
    bool open(const QString &sql, const QVariantList &values = {}, int mode = 1);
    void close();
    bool isOpen() const { return m_open; }

    int recordCount() const;
    int fieldCount() const { return int(m_columns.size()); }
    QStringList columnNames() const { return m_columns; }

    void moveFirst();
    void moveNext();
    void moveTo(int position);
    bool atEnd() const; // no current row

    // Keeps only the rows matching expressions of the form
    // "列=值" joined by "and"; a row matches when its text is exactly the value.
    // An empty expression removes the filter. Returns false for an expression it cannot read.
    bool setFilter(const QString &expression);

    void addNew();
    // Stores the fields written on the current row (an update, or an insert after addNew()).
    bool update();

    QString readText(const QString &column) const;
    QString readText(int position) const;
    qint64 readInteger(const QString &column) const;
    void writeText(const QString &column, const QString &text);
    void writeInteger(const QString &column, qint64 value);

    QString lastError() const { return m_lastError; }
    // The result row (1-based) at which the last open() stopped reading on an
    // error, the rows before it having been read; 0 when no row failed.
    int failedRow() const { return m_failedRow; }
    // The last failure with the database's result code, for Outcome::databaseFailure.
    Outcome lastFailure() const { return Outcome::failure(m_lastError, m_lastErrorCode); }

private:
    struct Row
    {
        QVariantList values;
        qint64 rowId = 0;
        bool hasRowId = false; // rowId is known (from the key column or a lookup)
        bool isNew = false; // made by addNew() and not stored yet
        QList<int> written; // column positions written since the last update
    };

    int columnIndex(const QString &column) const;
    Row *currentRow();
    const Row *currentRow() const;
    void applyFilter();
    void findKeyColumn();
    bool insertRow(Row &row);
    bool updateRow(Row &row);
    bool lookUpRowId(Row &row);
    void writeValue(const QString &column, const QVariant &value);
    bool fail(const QString &why, int databaseCode = 0);
    bool fail(const SqlStatement &statement);

    DbConnection *m_connection = nullptr;
    bool m_open = false;
    QString m_schema; // the database ("main") that holds m_table
    QString m_table; // the one table a query reads, for update()
    QStringList m_origins; // the table column behind each result column; empty for an expression
    int m_keyColumn = -1; // result column holding the table's INTEGER PRIMARY KEY
    bool m_filterUnreadable = false; // an unreadable filter shows no rows
    QStringList m_columns;
    std::vector<Row> m_rows;
    std::vector<int> m_visible; // indexes into m_rows after the filter
    QList<QPair<QString, QString>> m_filter;
    int m_position = 0; // index into m_visible
    QString m_lastError;
    int m_lastErrorCode = 0;
    int m_failedRow = 0;
};
