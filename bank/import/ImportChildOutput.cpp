#include "ImportChildOutput.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace ImportChildOutput {

namespace {

constexpr QByteArrayView magic = "QHI1";
constexpr char gridKind = 'G';
constexpr char errorKind = 'E';
constexpr qsizetype countBytes = sizeof(quint32);

void appendCount(QByteArray &out, qsizetype count)
{
    const quint32 le = qToLittleEndian(quint32(count));
    out.append(reinterpret_cast<const char *>(&le), countBytes);
}

void appendText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    appendCount(out, utf8.size());
    out.append(utf8);
}

void appendLine(QByteArray &out, const QStringList &cells)
{
    appendCount(out, cells.size());
    for (const QString &cell : cells)
        appendText(out, cell);
}

// Reads from the front of the bytes; any read past their end, or a text
// that is not UTF-8, fails every later read too.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes)
        : m_rest(bytes)
    {
    }

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_rest.isEmpty(); }

    bool take(QByteArrayView expected)
    {
        if (!m_ok || !m_rest.startsWith(expected))
            return fail();
        m_rest = m_rest.sliced(expected.size());
        return true;
    }

    char takeByte()
    {
        if (!m_ok || m_rest.isEmpty()) {
            fail();
            return 0;
        }
        const char c = m_rest.front();
        m_rest = m_rest.sliced(1);
        return c;
    }

    // A count of things that each take at least minBytes of what is left:
    // a count that cannot fit is refused before anything is reserved for it.
    qsizetype takeCount(qsizetype minBytes)
    {
        if (!m_ok || m_rest.size() < countBytes) {
            fail();
            return 0;
        }
        const quint32 count = qFromLittleEndian<quint32>(m_rest.data());
        m_rest = m_rest.sliced(countBytes);
        if (qsizetype(count) > m_rest.size() / minBytes) {
            fail();
            return 0;
        }
        return qsizetype(count);
    }

    QString takeText()
    {
        const qsizetype size = takeCount(1);
        if (!m_ok)
            return {};
        const QByteArrayView utf8 = m_rest.first(size);
        m_rest = m_rest.sliced(size);
        if (!utf8.isValidUtf8()) {
            fail();
            return {};
        }
        return QString::fromUtf8(utf8);
    }

    QStringList takeLine()
    {
        const qsizetype count = takeCount(countBytes);
        QStringList cells;
        if (!m_ok)
            return cells;
        cells.reserve(count);
        for (qsizetype i = 0; i < count && m_ok; ++i)
            cells.append(takeText());
        return cells;
    }

private:
    bool fail()
    {
        m_ok = false;
        m_rest = {};
        return false;
    }

    QByteArrayView m_rest;
    bool m_ok = true;
};

// Whether every count and UTF-8 length fits its 32 bits (a char takes at
// most three bytes). Nothing the readers keep comes near that.
bool fitsCounts(const SheetImport::Result &result)
{
    constexpr qsizetype most = std::numeric_limits<quint32>::max() / 3;
    const auto lineFits = [](const QStringList &cells) {
        return cells.size() <= most
            && std::all_of(cells.cbegin(), cells.cend(), [](const QString &cell) { return cell.size() <= most; });
    };
    return result.error.size() <= most && result.grid.rows.size() <= most && lineFits(result.grid.titles)
        && std::all_of(result.grid.rows.cbegin(), result.grid.rows.cend(), lineFits);
}

} // namespace

QByteArray encode(const SheetImport::Result &result)
{
    if (!fitsCounts(result))
        return {}; // no result, rather than a wrong one
    QByteArray out;
    out.append(magic);
    if (!result.ok()) {
        out.append(errorKind);
        appendText(out, result.error);
        return out;
    }
    out.append(gridKind);
    appendLine(out, result.grid.titles);
    appendCount(out, result.grid.rows.size());
    for (const QStringList &row : result.grid.rows)
        appendLine(out, row);
    return out;
}

std::optional<SheetImport::Result> decode(QByteArrayView bytes)
{
    Reader in(bytes);
    SheetImport::Result result;
    if (!in.take(magic))
        return std::nullopt;
    switch (in.takeByte()) {
    case errorKind:
        result.error = in.takeText();
        // A refusal must say something: an empty one would read as success.
        if (result.error.isEmpty())
            return std::nullopt;
        break;
    case gridKind: {
        result.grid.titles = in.takeLine();
        // Each row takes at least its cell count.
        const qsizetype rows = in.takeCount(countBytes);
        if (in.ok())
            result.grid.rows.reserve(rows);
        for (qsizetype i = 0; i < rows && in.ok(); ++i) {
            result.grid.rows.append(in.takeLine());
            // The bank grid takes rows as wide as its titles, no other.
            if (result.grid.rows.constLast().size() != result.grid.titles.size())
                return std::nullopt;
        }
        break;
    }
    default:
        return std::nullopt;
    }
    if (!in.ok() || !in.atEnd())
        return std::nullopt;
    return result;
}

} // namespace ImportChildOutput
