/*
 * Wraps one SQLite prepared statement from preparing to finalising. The constructor prepares and
 * binds; any failure leaves no statement and sets error(), so isValid() must be checked first.
 * step(), run() and runAgain() drive execution. fail() records SQLite's extended code and message.
 * value() turns each column back into a QVariant.
 */
#include "SqlStatement.h"

#include "SystemErrorText.h"

#include <QByteArray>

#include <limits>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

QString fromUtf8(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

bool onlyBlanksFollow(const char *tail)
{
    // sqlite3_prepare_v2 stops after the first statement; whatever follows
    // must be empty or another complete statement would be silently skipped.
    const QByteArray rest = QByteArray(tail).trimmed();
    // A lone ";" left over is accepted; any other text, such as a second statement, is refused.
    return rest.isEmpty() || rest == ";";
}

} // namespace

SqlStatement::SqlStatement(sqlite3 *db, const QString &sql, const QVariantList &values)
    : m_db(db)
{
    if (!db) {
        m_error = u"数据库未打开"_s;
        return;
    }
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    // fail() reads the connection's own error, since no statement exists to ask.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, &tail) != SQLITE_OK) {
        fail(u"语句无法执行"_s);
        return;
    }
    // Text holding only blanks or comments prepares without error but yields no statement.
    if (!m_stmt) {
        m_error = u"语句为空"_s;
        return;
    }
    if (!onlyBlanksFollow(tail)) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        m_error = u"一次只能执行一条语句"_s;
        return;
    }
    // A mismatch is refused outright rather than leaving the extra parameters NULL. For example,
    // "a = ? AND b = ?" with one value is refused.
    if (values.size() != sqlite3_bind_parameter_count(m_stmt)) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        m_error = u"语句的参数个数不符"_s;
        return;
    }
    for (int i = 0; i < values.size(); ++i) {
        // SQLite counts parameters from 1.
        if (!bind(i + 1, values.at(i))) {
            fail(u"参数无法绑定"_s);
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            return;
        }
    }
}

SqlStatement::~SqlStatement()
{
    // Finalising a null statement does nothing, so a failed constructor needs no special case
    // here.
    sqlite3_finalize(m_stmt);
}

bool SqlStatement::bind(int index, const QVariant &value)
{
    // Checked before the type, so a null QString binds NULL while an empty one binds ''.
    if (value.isNull())
        return sqlite3_bind_null(m_stmt, index) == SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return sqlite3_bind_int64(m_stmt, index, value.toLongLong()) == SQLITE_OK;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Above qint64's range, a value such as 2^63 goes in as a double and may lose its last
        // digits.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return sqlite3_bind_double(m_stmt, index, value.toDouble()) == SQLITE_OK;
        return sqlite3_bind_int64(m_stmt, index, value.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(m_stmt, index, value.toDouble()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which go out of scope when this returns.
        return sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT)
            == SQLITE_OK;
    }
    // Any other type goes in as its toString() text.
    default: {
        // An empty text is still text, never NULL: a null pointer would bind NULL.
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text64(m_stmt, index, text.isEmpty() ? "" : text.constData(), sqlite3_uint64(text.size()),
                   SQLITE_TRANSIENT, SQLITE_UTF8)
            == SQLITE_OK;
    }
    }
}

void SqlStatement::fail(const QString &what)
{
    // The extended code is kept so that errorCode() and callers can tell cases such as constraint
    // failures apart.
    m_errorCode = sqlite3_extended_errcode(m_db);
    m_error = what + u"："_s
        + SystemErrorText::fromSqlite(m_errorCode, sqlite3_system_errno(m_db), fromUtf8(sqlite3_errmsg(m_db)));
}

SqlStatement::Step SqlStatement::step()
{
    if (!m_stmt)
        return Step::Error;
    // Any other result, such as a busy database or a constraint violation, records its message.
    switch (sqlite3_step(m_stmt)) {
    case SQLITE_ROW:
        return Step::Row;
    case SQLITE_DONE:
        return Step::Done;
    default:
        fail(u"语句执行失败"_s);
        return Step::Error;
    }
}

bool SqlStatement::run()
{
    // Rows are stepped past unread until SQLite reports done or an error.
    for (;;) {
        switch (step()) {
        case Step::Row:
            continue;
        case Step::Done:
            return true;
        case Step::Error:
            return false;
        }
    }
}

bool SqlStatement::runAgain(const QVariantList &values)
{
    return rebind(values) && run();
}

void SqlStatement::reset()
{
    // The bound values stay; only the run ends.
    if (m_stmt)
        sqlite3_reset(m_stmt);
}

bool SqlStatement::rebind(const QVariantList &values)
{
    if (!m_stmt)
        return false;
    // SQLite refuses new bindings on a statement that has run and not been reset.
    sqlite3_reset(m_stmt);
    if (values.size() != sqlite3_bind_parameter_count(m_stmt)) {
        m_error = u"语句的参数个数不符"_s;
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        if (!bind(i + 1, values.at(i))) {
            fail(u"参数无法绑定"_s);
            return false;
        }
    }
    return true;
}

bool SqlStatement::isReadOnly() const
{
    return m_stmt && sqlite3_stmt_readonly(m_stmt) != 0;
}

int SqlStatement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString SqlStatement::columnName(int column) const
{
    return fromUtf8(sqlite3_column_name(m_stmt, column));
}

QVariant SqlStatement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        // Integers always come back as qint64, whatever the declared column type.
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        // The byte count is asked after the text, so it matches the UTF-8 form just returned.
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        // SQL NULL comes back as an invalid QVariant.
        return QVariant();
    }
}
