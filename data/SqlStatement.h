#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement with its values bound; finalised on destruction.
// Internal to the data layer: the callers see DbConnection and Recordset.
class SqlStatement final
{
    Q_DISABLE_COPY_MOVE(SqlStatement)
public:
    enum class Step { Row, Done, Error };

    // Prepares a single statement and binds the values in order. A second
    // statement in the same text is refused, so nothing runs unseen.
    SqlStatement(sqlite3 *db, const QString &sql, const QVariantList &values = {});
    ~SqlStatement();

    bool isValid() const { return m_stmt != nullptr; }
    QString error() const { return m_error; }
    int errorCode() const { return m_errorCode; } // SQLite's result code of the failure, 0 before one

    Step step();
    // Steps to the end, reading nothing back.
    bool run();
    // Runs the statement again with new values, without preparing it anew:
    // for the many inserts of one replacement.
    bool runAgain(const QVariantList &values);
    // Makes the statement ready to step again with new values, without running it.
    bool rebind(const QVariantList &values);
    // Ends the current run, releasing what it holds of the database.
    void reset();

    // True when running it changes nothing in the database file (a query).
    bool isReadOnly() const;

    int columnCount() const;
    QString columnName(int column) const;
    QVariant value(int column) const; // null, qint64, double, QString or QByteArray

    sqlite3_stmt *handle() const { return m_stmt; }

private:
    bool bind(int index, const QVariant &value);
    void fail(const QString &what);

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_error;
    int m_errorCode = 0;
};
