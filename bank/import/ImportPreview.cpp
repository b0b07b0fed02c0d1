/*
 * Converts an imported grid to and from the preview command's text, and prints it. toText escapes
 * each cell with escapeCell and encodes everything straight into one UTF-8 buffer. fromText splits
 * the text into lines and tabs and undoes the escapes through lineCells and unescapeCell. print
 * writes either the grid or the error. Every row fromText returns is as wide as its titles.
 */
#include "ImportPreview.h"

#include <QStringEncoder>

#include <algorithm>
#include <cstdio>
#include <numeric>

using namespace Qt::StringLiterals;

namespace ImportPreview {

namespace {

// A backslash must begin one of the four escapes escapeCell writes; a lone one at the end, or any
// other letter after it, clears ok and gives an empty cell. ok is only ever cleared, never set, so
// one bad cell fails the whole text.
QString unescapeCell(QStringView cell, bool &ok)
{
    if (!cell.contains(u'\\'))
        return cell.toString();
    QString text;
    text.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        if (c != u'\\') {
            text += c;
            continue;
        }
        if (++i == cell.size()) {
            ok = false;
            return {};
        }
        switch (cell.at(i).unicode()) {
        case u't':
            text += u'\t';
            break;
        case u'n':
            text += u'\n';
            break;
        case u'r':
            text += u'\r';
            break;
        case u'\\':
            text += u'\\';
            break;
        default:
            ok = false;
            return {};
        }
    }
    return text;
}

// Each tab starts a new cell, so a line without tabs is one cell and an empty line is one empty
// cell.
QStringList lineCells(QStringView line, bool &ok)
{
    QStringList cells;
    for (const QStringView cell : line.split(u'\t'))
        cells.append(unescapeCell(cell, ok));
    return cells;
}

void writeAll(std::FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

static bool needsEscape(QChar c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u'\\';
}

QString escapeCell(const QString &cell)
{
    if (std::none_of(cell.cbegin(), cell.cend(), needsEscape))
        return cell;
    QString text;
    text.reserve(cell.size());
    for (const QChar c : cell) {
        switch (c.unicode()) {
        case u'\t':
            text += u"\\t"_s;
            break;
        case u'\n':
            text += u"\\n"_s;
            break;
        case u'\r':
            text += u"\\r"_s;
            break;
        case u'\\':
            text += u"\\\\"_s;
            break;
        default:
            text += c;
        }
    }
    return text;
}

// Straight into UTF-8: the command prints grids of tens of thousands of
// cells, and a whole UTF-16 copy of them first would only cost memory.
QByteArray toText(const ImportedGrid &grid)
{
    // Each line adds its cells' lengths plus one per cell, which covers its tabs and its closing
    // line break: {"a", "b\tc"} counts 2 + 1 + 3 = 6.
    qsizetype chars = 0;
    const auto countLine = [&chars](const QStringList &cells) {
        chars += std::accumulate(cells.cbegin(), cells.cend(), qsizetype(cells.size()),
            [](qsizetype sum, const QString &cell) { return sum + cell.size(); });
    };
    countLine(grid.titles);
    std::for_each(grid.rows.cbegin(), grid.rows.cend(), countLine);

    QStringEncoder utf8(QStringEncoder::Utf8);
    QByteArray text;
    // Escapes at most double a cell; UTF-8 takes at most three bytes a char.
    text.resize(utf8.requiredSpace(2 * chars));
    char *out = text.data();
    const auto appendLine = [&](const QStringList &cells) {
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (i > 0)
                *out++ = '\t';
            out = utf8.appendToBuffer(out, escapeCell(cells.at(i)));
        }
        *out++ = '\n';
    };
    appendLine(grid.titles);
    std::for_each(grid.rows.cbegin(), grid.rows.cend(), appendLine);
    text.truncate(out - text.constData());
    return text;
}

std::optional<ImportedGrid> fromText(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    // Every line toText writes ends in a line break, so empty text or a missing last break is
    // refused; "a\tb\n" gives titles only and no rows.
    if (!text.endsWith(u'\n'))
        return std::nullopt;
    const QList<QStringView> lines = QStringView(text).chopped(1).split(u'\n');
    bool ok = true;
    ImportedGrid grid;
    grid.titles = lineCells(lines.constFirst(), ok);
    grid.rows.reserve(lines.size() - 1);
    for (qsizetype i = 1; i < lines.size() && ok; ++i) {
        grid.rows.append(lineCells(lines.at(i), ok));
        // A row wider or narrower than the titles refuses the whole text.
        if (grid.rows.constLast().size() != grid.titles.size())
            ok = false;
    }
    if (!ok)
        return std::nullopt;
    return grid;
}

int print(const SheetImport::Result &imported)
{
    if (!imported.ok()) {
        writeAll(stderr, (imported.error + u'\n').toUtf8());
        return 1;
    }
    writeAll(stdout, toText(imported.grid));
    // writeAll does not check its own writes; the stream's error flag catches a failed write of
    // the grid.
    return std::ferror(stdout) ? 1 : 0;
}

} // namespace ImportPreview
