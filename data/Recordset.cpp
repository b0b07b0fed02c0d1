#include "Recordset.h"

#include "DbConnection.h"
#include "SqlStatement.h"
#include "TextNumber.h"

#include <QRegularExpression>

#include <algorithm>

#include <sqlite3.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

QString valueText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        return shortestDecimal(value.toDouble());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

qint64 valueInteger(const QVariant &value)
{
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double number = std::trunc(value.toDouble());
        if (std::isnan(number))
            return 0;
        if (number >= 9223372036854775807.0)
            return std::numeric_limits<qint64>::max();
        if (number <= -9223372036854775808.0)
            return std::numeric_limits<qint64>::min();
        return qint64(number);
    }
    default:
        return textToInteger(valueText(value));
    }
}

} // namespace

bool Recordset::open(const QString &sql, const QVariantList &values, int mode)
{
    Q_UNUSED(mode)
    close();
    m_lastError.clear();
    m_lastErrorCode = 0;
    m_failedRow = 0;
    if (!m_connection || !m_connection->isOpen())
        return fail(u"数据库未打开"_s);

    SqlStatement statement(m_connection->handle(), sql, values);
    if (!statement.isValid())
        return fail(statement);

    if (statement.columnCount() == 0) {
        // "delete" and "insert": run, read nothing back.
        return statement.run() || fail(statement);
    }

    // Written fields go back to the one table that every plain column comes from.
    bool oneTable = true;
    for (int c = 0; c < statement.columnCount(); ++c) {
        m_columns << statement.columnName(c);
        const QString table = statement.columnTable(c);
        m_origins << (table.isEmpty() ? QString() : statement.columnOrigin(c));
        if (table.isEmpty())
            continue;
        const QString schema = QString::fromUtf8(sqlite3_column_database_name(statement.handle(), c));
        if (m_table.isEmpty()) {
            m_table = table;
            m_schema = schema;
        } else if (m_table != table || m_schema != schema) {
            oneTable = false;
        }
    }
    if (!oneTable) {
        m_table.clear();
        m_schema.clear();
    }
    findKeyColumn();

    for (;;) {
        const SqlStatement::Step step = statement.step();
        if (step == SqlStatement::Step::Done)
            break;
        if (step == SqlStatement::Step::Error) {
            const int failedRow = int(m_rows.size()) + 1;
            close();
            m_failedRow = failedRow;
            return fail(statement);
        }
        Row row;
        row.values.reserve(m_columns.size());
        for (int c = 0; c < m_columns.size(); ++c)
            row.values << statement.value(c);
        if (m_keyColumn >= 0 && !row.values.at(m_keyColumn).isNull()) {
            row.rowId = row.values.at(m_keyColumn).toLongLong();
            row.hasRowId = true;
        }
        m_rows.push_back(std::move(row));
    }
    m_open = true;
    applyFilter();
    return true;
}

void Recordset::findKeyColumn()
{
    m_keyColumn = -1;
    if (m_table.isEmpty())
        return;
    sqlite3 *db = m_connection->handle();
    const QByteArray schema = m_schema.toUtf8();
    const QByteArray table = m_table.toUtf8();
    for (int c = 0; c < m_origins.size(); ++c) {
        if (m_origins.at(c).isEmpty())
            continue;
        const QByteArray column = m_origins.at(c).toUtf8();
        const char *type = nullptr;
        int primaryKey = 0;
        if (sqlite3_table_column_metadata(db, schema.constData(), table.constData(), column.constData(), &type, nullptr,
                nullptr, &primaryKey, nullptr)
            != SQLITE_OK)
            continue;
        // Only a lone INTEGER PRIMARY KEY names the row for good (it is the rowid).
        if (!primaryKey || QString::fromUtf8(type).compare(u"INTEGER"_s, Qt::CaseInsensitive) != 0)
            continue;
        SqlStatement keyColumns(
            db, u"SELECT count(*) FROM pragma_table_info(?, ?) WHERE pk > 0"_s, { m_table, m_schema });
        if (keyColumns.step() == SqlStatement::Step::Row && keyColumns.value(0).toLongLong() == 1) {
            m_keyColumn = c;
            return;
        }
    }
}

void Recordset::close()
{
    m_open = false;
    m_schema.clear();
    m_table.clear();
    m_columns.clear();
    m_origins.clear();
    m_keyColumn = -1;
    m_rows.clear();
    m_visible.clear();
    m_filter.clear();
    m_filterUnreadable = false;
    m_position = 0;
}

int Recordset::recordCount() const
{
    return int(m_visible.size());
}

void Recordset::moveFirst()
{
    m_position = 0;
}

void Recordset::moveNext()
{
    if (m_position < int(m_visible.size()))
        ++m_position;
}

void Recordset::moveTo(int position)
{
    m_position = (position >= 0 && position < int(m_visible.size())) ? position : int(m_visible.size());
}

bool Recordset::atEnd() const
{
    return currentRow() == nullptr;
}

bool Recordset::setFilter(const QString &expression)
{
    m_filter.clear();
    m_filterUnreadable = false;
    const QString text = expression.trimmed();
    if (!text.isEmpty()) {
        static const QRegularExpression andWord(u"\\s+and\\s+"_s, QRegularExpression::CaseInsensitiveOption);
        for (const QString &term : text.split(andWord)) {
            const qsizetype equals = term.indexOf(u'=');
            QString column = term.left(equals).trimmed();
            QString value = term.mid(equals + 1).trimmed();
            if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
                value = value.mid(1, value.size() - 2);
            if (equals < 0 || column.isEmpty() || (m_open && columnIndex(column) < 0)) {
                m_filter.clear();
                m_filterUnreadable = true;
                break;
            }
            m_filter.append({ column, value });
        }
    }
    applyFilter();
    if (m_filterUnreadable)
        m_lastError = u"无法识别的筛选条件：%1"_s.arg(expression);
    return !m_filterUnreadable;
}

void Recordset::applyFilter()
{
    m_visible.clear();
    m_position = 0;
    if (m_filterUnreadable)
        return;
    QList<QPair<int, QString>> terms;
    for (const auto &[column, value] : std::as_const(m_filter))
        terms.append({ columnIndex(column), value });
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const Row &row = m_rows[r];
        // Exact text: "10.0", " 10" and "" are not 10.
        const bool matches = std::all_of(terms.cbegin(), terms.cend(), [&row](const auto &term) {
            return term.first >= 0 && valueText(row.values.at(term.first)) == term.second
                && !row.values.at(term.first).isNull();
        });
        if (matches)
            m_visible.push_back(r);
    }
}

void Recordset::addNew()
{
    if (!m_open) {
        fail(u"记录集未打开"_s);
        return;
    }
    Row row;
    row.isNew = true;
    for (int c = 0; c < m_columns.size(); ++c)
        row.values << QVariant();
    m_rows.push_back(std::move(row));
    // The new row stays visible whatever the filter says, until the filter is set again.
    m_visible.push_back(int(m_rows.size()) - 1);
    m_position = int(m_visible.size()) - 1;
}

bool Recordset::update()
{
    m_lastError.clear();
    m_lastErrorCode = 0;
    Row *row = currentRow();
    if (!row)
        return fail(u"没有当前记录"_s);
    if (!m_connection || !m_connection->isOpen())
        return fail(u"数据库未打开"_s);
    if (!row->isNew && row->written.isEmpty())
        return true;
    if (m_table.isEmpty())
        return fail(u"该查询的结果不能写回表中"_s);
    for (int c : std::as_const(row->written)) {
        if (m_origins.at(c).isEmpty())
            return fail(u"列“%1”不是表中的列，不能写入"_s.arg(m_columns.at(c)));
    }
    if (!(row->isNew ? insertRow(*row) : updateRow(*row)))
        return false;
    row->written.clear();
    row->isNew = false;
    return true;
}

bool Recordset::insertRow(Row &row)
{
    const QString table = quotedName(m_schema) + u'.' + quotedName(m_table);
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (int c : std::as_const(row.written)) {
        names << quotedName(m_origins.at(c));
        marks << u"?"_s;
        values << row.values.at(c);
    }
    const QString sql = names.isEmpty()
        ? u"INSERT INTO %1 DEFAULT VALUES"_s.arg(table)
        : u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, names.join(u','), marks.join(u','));
    SqlStatement statement(m_connection->handle(), sql, values);
    if (!statement.isValid() || !statement.run())
        return fail(statement);
    row.rowId = sqlite3_last_insert_rowid(m_connection->handle());
    row.hasRowId = true;
    if (m_keyColumn >= 0)
        row.values[m_keyColumn] = row.rowId;
    return true;
}

bool Recordset::updateRow(Row &row)
{
    if (!row.hasRowId) // the look-up at the first write found no row
        return fail(u"无法确定要更新的记录：查询结果中没有表“%1”的主键，表中也没有与读出的值相同的记录"_s.arg(m_table));
    QStringList assignments;
    QVariantList values;
    for (int c : std::as_const(row.written)) {
        assignments << quotedName(m_origins.at(c)) + u"=?"_s;
        values << row.values.at(c);
    }
    const QString key = m_keyColumn >= 0 ? quotedName(m_origins.at(m_keyColumn)) : u"rowid"_s;
    values << row.rowId;
    const QString sql = u"UPDATE %1.%2 SET %3 WHERE %4=?"_s.arg(
        quotedName(m_schema), quotedName(m_table), assignments.join(u','), key);
    SqlStatement statement(m_connection->handle(), sql, values);
    if (!statement.isValid() || !statement.run())
        return fail(statement);
    if (sqlite3_changes(m_connection->handle()) != 1)
        return fail(u"要更新的记录已不在表中"_s);
    if (m_keyColumn >= 0 && row.written.contains(m_keyColumn)) {
        row.rowId = row.values.at(m_keyColumn).toLongLong();
    }
    return true;
}

// Without the key column in the result, the row is found again by all its
// values as they were read; every result column must then be a plain table column.
bool Recordset::lookUpRowId(Row &row)
{
    QStringList conditions;
    QVariantList values;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_origins.at(c).isEmpty())
            return fail(u"查询结果中没有表“%1”的主键，无法确定要更新的记录"_s.arg(m_table));
        conditions << quotedName(m_origins.at(c)) + u" IS ?"_s;
        values << row.values.at(c);
    }
    const QString sql = u"SELECT rowid FROM %1.%2 WHERE %3 LIMIT 1"_s.arg(
        quotedName(m_schema), quotedName(m_table), conditions.join(u" AND "_s));
    SqlStatement statement(m_connection->handle(), sql, values);
    if (statement.step() != SqlStatement::Step::Row)
        return statement.error().isEmpty() ? fail(u"要更新的记录已不在表中"_s) : fail(statement);
    row.rowId = statement.value(0).toLongLong();
    row.hasRowId = true;
    return true;
}

QString Recordset::readText(const QString &column) const
{
    return readText(columnIndex(column));
}

QString Recordset::readText(int position) const
{
    const Row *row = currentRow();
    if (!row || position < 0 || position >= row->values.size())
        return {};
    return valueText(row->values.at(position));
}

qint64 Recordset::readInteger(const QString &column) const
{
    const Row *row = currentRow();
    const int c = columnIndex(column);
    if (!row || c < 0)
        return 0;
    return valueInteger(row->values.at(c));
}

void Recordset::writeText(const QString &column, const QString &text)
{
    writeValue(column, text);
}

void Recordset::writeInteger(const QString &column, qint64 value)
{
    writeValue(column, value);
}

void Recordset::writeValue(const QString &column, const QVariant &value)
{
    Row *row = currentRow();
    const int c = columnIndex(column);
    if (!row || c < 0) {
        fail(row ? u"没有列“%1”"_s.arg(column) : u"没有当前记录"_s);
        return;
    }
    // A result without the key finds its row by the values as read, so that
    // look-up has to happen before the first of them changes.
    if (!row->isNew && !row->hasRowId && row->written.isEmpty() && !m_table.isEmpty())
        lookUpRowId(*row);
    row->values[c] = value;
    if (!row->written.contains(c))
        row->written << c;
}

int Recordset::columnIndex(const QString &column) const
{
    const qsizetype exact = m_columns.indexOf(column);
    if (exact >= 0)
        return int(exact);
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns.at(c).compare(column, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

Recordset::Row *Recordset::currentRow()
{
    if (m_position < 0 || m_position >= int(m_visible.size()))
        return nullptr;
    return &m_rows[m_visible[m_position]];
}

const Recordset::Row *Recordset::currentRow() const
{
    if (m_position < 0 || m_position >= int(m_visible.size()))
        return nullptr;
    return &m_rows[m_visible[m_position]];
}

bool Recordset::fail(const QString &why, int databaseCode)
{
    m_lastError = why;
    m_lastErrorCode = databaseCode;
    return false;
}

bool Recordset::fail(const SqlStatement &statement)
{
    return fail(statement.error(), statement.errorCode());
}
