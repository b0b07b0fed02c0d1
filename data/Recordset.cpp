/*
 * Runs one read-only query and keeps every row in memory as a list of QVariants, so counting,
 * moving and reading later need no statement. open fetches all rows up front. A cursor from 0 to
 * recordCount, where recordCount means past the end, picks the row that readText and readInteger
 * convert through valueText and valueInteger. Columns are found by exact name first, then ignoring
 * case.
 */
#include "Recordset.h"

#include "DbConnection.h"
#include "SqlStatement.h"
#include "TextNumber.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// NULL reads as empty text, integers in decimal, doubles in their shortest decimal form and blobs
// as UTF-8.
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

// Doubles are truncated toward zero and clamped to the qint64 range, so 2.9 gives 2, -2.9 gives -2
// and 1e30 gives the maximum. NaN and NULL give 0, and text goes through textToInteger.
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

bool Recordset::open(const QString &sql, const QVariantList &values)
{
    close();
    m_lastError.clear();
    m_lastErrorCode = 0;
    m_failedRow = 0;
    if (!m_connection || !m_connection->isOpen())
        return fail(u"数据库未打开"_s);

    SqlStatement statement(m_connection->handle(), sql, values);
    if (!statement.isValid())
        return fail(statement.error(), statement.errorCode());
    // A statement that would write is refused before it is ever stepped, so open never changes the
    // database.
    if (!statement.isReadOnly())
        return fail(u"记录集只读取查询的结果，不执行修改数据库的语句"_s);

    for (int c = 0; c < statement.columnCount(); ++c)
        m_columns << statement.columnName(c);
    for (;;) {
        const SqlStatement::Step step = statement.step();
        if (step == SqlStatement::Step::Done)
            return true;
        if (step == SqlStatement::Step::Error) {
            // This is the row that was being stepped when it failed, counted from 1, so after 4
            // rows are read it is 5. It is taken before close empties the rows.
            const int failedRow = int(m_rows.size()) + 1;
            close();
            m_failedRow = failedRow;
            return fail(statement.error(), statement.errorCode());
        }
        QVariantList row;
        row.reserve(m_columns.size());
        for (int c = 0; c < m_columns.size(); ++c)
            row << statement.value(c);
        m_rows.push_back(std::move(row));
    }
}

void Recordset::close()
{
    m_columns.clear();
    m_rows.clear();
    m_position = 0;
}

void Recordset::moveFirst()
{
    m_position = 0;
}

void Recordset::moveNext()
{
    if (m_position < recordCount())
        ++m_position;
}

void Recordset::moveTo(int position)
{
    // Any position outside 0 to recordCount - 1 lands on the end position, where atEnd is true and
    // reads give empty text or 0.
    m_position = (position >= 0 && position < recordCount()) ? position : recordCount();
}

bool Recordset::atEnd() const
{
    return currentRow() == nullptr;
}

QString Recordset::readText(const QString &column) const
{
    return readText(columnIndex(column));
}

QString Recordset::readText(int position) const
{
    const QVariantList *row = currentRow();
    if (!row || position < 0 || position >= row->size())
        return {};
    return valueText(row->at(position));
}

qint64 Recordset::readInteger(const QString &column) const
{
    const QVariantList *row = currentRow();
    const int c = columnIndex(column);
    if (!row || c < 0)
        return 0;
    return valueInteger(row->at(c));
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

const QVariantList *Recordset::currentRow() const
{
    if (m_position < 0 || m_position >= recordCount())
        return nullptr;
    return &m_rows[std::size_t(m_position)];
}

bool Recordset::fail(const QString &why, int databaseCode)
{
    m_lastError = why;
    m_lastErrorCode = databaseCode;
    return false;
}
