/*
 * Receives what liborcus reads from a workbook and keeps only the cell texts of worksheet 1.
 * Strings collects every shared string and counts its characters; Sheet turns each cell callback
 * into text and looks string indices up in Strings, parking those not read yet until takeCells;
 * Formula stores a formula cell's cached result when it is committed; Resolver turns A1 addresses
 * into zero-based positions. append_sheet gives worksheet index 0 its own keeping Sheet and every
 * other worksheet one shared Sheet that drops its cells. Passing a read limit throws ReadRefused
 * out of whichever callback is running.
 */
#include "FirstSheetFactory.h"

#include "CellText.h"
#include "ColumnLetters.h"
#include "ReadLimits.h"

#include <orcus/exception.hpp>

#include <charconv>
#include <optional>

using namespace Qt::StringLiterals;
namespace ss = orcus::spreadsheet;

namespace {

QString toText(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Thrown from inside liborcus callbacks, so it ends the whole import; the reason is the text shown
// for the refusal.
[[noreturn]] void refuse(const QString &reason)
{
    throw FirstSheetFactory::ReadRefused { reason };
}

// The largest worksheet any spreadsheet program writes: 1,048,576 × 16,384.
constexpr ss::row_t sheetRows = 1048576;
// Reported to liborcus by get_sheet_size; Resolver also refuses row numbers above sheetRows.
constexpr ss::col_t sheetColumns = 16384;

} // namespace

// The workbook's shared strings, referred to by index from the cells. Rich
// text arrives in segments and is kept as its plain text.
class FirstSheetFactory::Strings final : public ss::iface::import_shared_strings
{
public:
    // OpenDocument cells hold paragraphs, and liborcus commits each as a
    // string of its own before naming only the last one in the cell: kept
    // here, they make the cell's whole text again.
    explicit Strings(bool cellsOfParagraphs)
        : m_cellsOfParagraphs(cellsOfParagraphs)
    {
    }

    // Both append and add push a new entry without looking for an equal string, so the returned
    // index is always the new position in m_texts.
    size_t append(std::string_view s) override { return push(toText(s)); }
    size_t add(std::string_view s) override { return push(toText(s)); }
    // Fonts, weights and colours of rich-text segments are dropped; only their text is kept.
    void set_segment_font(size_t) override { }
    void set_segment_bold(bool) override { }
    void set_segment_italic(bool) override { }
    void set_segment_font_name(std::string_view) override { }
    void set_segment_font_size(double) override { }
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override { }
    // Characters are counted here and again when commit_segments pushes the joined text, so rich
    // text counts twice against the limit.
    void append_segment(std::string_view s) override
    {
        m_segments += toText(s);
        countChars(s.size());
    }
    // The segments since the last commit become one string, and the buffer starts empty for the
    // next rich-text string.
    size_t commit_segments() override
    {
        const size_t index = push(m_segments);
        m_segments.clear();
        return index;
    }

    // Null when the index names no string (yet): the cell waits for it.
    const QString *at(ss::string_id_t index) const { return index < m_texts.size() ? &m_texts[index] : nullptr; }

    // The text of the cell whose last paragraph is index, all paragraphs
    // since the previous cell joined by line breaks; null when index is not
    // that paragraph.
    std::optional<QString> cellText(ss::string_id_t index)
    {
        // The paragraph list is cleared whether or not it matched. Example: paragraphs 4, 5 and 6
        // committed and the cell names 6 gives the three texts joined by "\n"; naming 5 gives
        // nullopt.
        std::optional<QString> text;
        if (!m_paragraphs.empty() && m_paragraphs.back() == index)
            text = paragraphsText();
        m_paragraphs.clear();
        return text;
    }
    void forgetParagraphs() { m_paragraphs.clear(); }

private:
    // Returns the new string's index, size − 1; m_texts is never reordered, so earlier indices
    // stay valid.
    size_t push(const QString &text)
    {
        // Each string costs memory even when empty; more strings than cells
        // can only come from a crafted file.
        if (static_cast<qint64>(m_texts.size()) >= 2 * ReadLimits::maxCells)
            refuse(ReadLimits::tooManyCells());
        countChars(static_cast<size_t>(text.size()));
        m_texts.push_back(text);
        // Past maxParagraphs the string is still stored but not listed, so the list's last index
        // no longer equals a later one and cellText falls back to the single named string.
        if (m_cellsOfParagraphs && m_paragraphs.size() < maxParagraphs)
            m_paragraphs.push_back(m_texts.size() - 1);
        return m_texts.size() - 1;
    }
    QString paragraphsText() const
    {
        QStringList lines;
        for (const size_t index : m_paragraphs)
            lines.append(m_texts[index]);
        return lines.join(u'\n');
    }

    static constexpr size_t maxParagraphs = 10000;
    // A running total over all strings of the workbook; more than twice maxTextChars refuses the
    // file.
    void countChars(size_t chars)
    {
        m_chars += static_cast<qint64>(chars);
        if (m_chars > 2 * ReadLimits::maxTextChars)
            refuse(ReadLimits::tooMuchText());
    }

    bool m_cellsOfParagraphs;
    std::vector<QString> m_texts;
    std::vector<size_t> m_paragraphs; // committed since the last cell
    QString m_segments;
    qint64 m_chars = 0;
};

// A worksheet's cells. The first worksheet keeps them; the sink for the
// others drops everything.
class FirstSheetFactory::Sheet final : public ss::iface::import_sheet
{
public:
    // With keep false, store drops every cell and set_string returns at once, so the other
    // worksheets cost no cell memory.
    Sheet(Strings &strings, bool keep)
        : m_strings(strings)
        , m_keep(keep)
        , m_formula(*this)
    {
    }

    // One Formula object serves every formula cell of this sheet; set_position resets it for each.
    ss::iface::import_formula *get_formula() override { return &m_formula; }
    // The text is stored as liborcus gives it, with no number or date conversion.
    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override { storeValue(row, col, toText(s)); }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t index) override
    {
        if (!m_keep)
            return;
        // The paragraphs since the previous cell are this cell's only when
        // no cell lies between: a formula cell's paragraph comes first, its
        // result only at the end of the worksheet.
        const bool nextToPrevious = row == m_lastRow && qint64(col) == qint64(m_lastCol) + 1;
        // Recorded before the adjacency decision, so the next string cell compares against this
        // one.
        m_lastRow = row;
        m_lastCol = col;
        if (nextToPrevious) {
            if (const std::optional<QString> whole = m_strings.cellText(index)) {
                store(row, col, *whole);
                return;
            }
        }
        // The paragraphs are not this cell's, so only the string the index names is stored.
        m_strings.forgetParagraphs();
        if (const QString *text = m_strings.at(index)) {
            store(row, col, *text);
            return;
        }
        // Parked cells are bounded like stored cells, so indices that never resolve cannot grow
        // the list without limit.
        if (static_cast<qint64>(m_waiting.size()) >= ReadLimits::maxCells)
            refuse(ReadLimits::tooManyCells());
        // The index lies past the strings read so far; resolveWaiting stores it once reading ends.
        m_waiting.push_back({ row, col, index });
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override
    {
        storeValue(row, col, CellText::number(value));
    }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override { storeValue(row, col, CellText::boolean(value)); }
    void set_date_time(
        ss::row_t row, ss::col_t col, int year, int month, int day, int hour, int minute, double second) override
    {
        storeValue(row, col, CellText::dateTime(year, month, day, hour, minute, second));
    }
    // Cell formats and fill-down are not needed for cell texts and are ignored.
    void set_format(ss::row_t, ss::col_t, size_t) override { }
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, size_t) override { }
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override { }
    ss::range_size_t get_sheet_size() const override { return { sheetRows, sheetColumns }; }

    // Cells that named a shared string before the strings were read.
    void resolveWaiting()
    {
        // An index that still names no string after reading leaves its cell empty.
        for (const Waiting &cell : m_waiting) {
            if (const QString *text = m_strings.at(cell.index))
                store(cell.row, cell.col, *text);
        }
        m_waiting.clear();
    }

    // A cell whose value is not a string: its shown paragraphs are not needed.
    void storeValue(ss::row_t row, ss::col_t col, const QString &text)
    {
        // A value cell breaks adjacency and drops pending paragraphs, so they cannot be joined
        // into the next string cell.
        m_lastRow = row;
        m_lastCol = col;
        m_strings.forgetParagraphs();
        store(row, col, text);
    }

    // Every cell path ends here; SheetCells's refusal to store becomes a ReadRefused with its
    // reason.
    void store(ss::row_t row, ss::col_t col, const QString &text)
    {
        if (!m_keep)
            return;
        const auto stored = m_cells.setCell(row, col, text);
        if (stored != SheetCells::Store::Stored)
            refuse(SheetCells::reason(stored));
    }

    SheetCells cells() const { return m_cells; }

private:
    // A formula cell shows its cached result; the formula itself is not evaluated.
    class Formula final : public ss::iface::import_formula
    {
    public:
        explicit Formula(Sheet &sheet)
            : m_sheet(sheet)
        {
        }
        // Clears the previous result so a formula with no result stores an empty cell.
        void set_position(ss::row_t row, ss::col_t col) override
        {
            m_row = row;
            m_col = col;
            m_result.clear();
        }
        // The formula text is ignored; only its cached result is shown.
        void set_formula(ss::formula_grammar_t, std::string_view) override { }
        void set_shared_formula_index(size_t) override { }
        void set_result_string(std::string_view value) override { m_result = toText(value); }
        void set_result_value(double value) override { m_result = CellText::number(value); }
        void set_result_bool(bool value) override { m_result = CellText::boolean(value); }
        void set_result_empty() override { m_result.clear(); }
        // The cell is stored through the owning Sheet, so a formula on a dropped worksheet is
        // dropped too.
        void commit() override
        {
            m_sheet.store(m_row, m_col, m_result);
            m_result.clear();
        }

    private:
        Sheet &m_sheet;
        ss::row_t m_row = 0;
        ss::col_t m_col = 0;
        QString m_result;
    };

    struct Waiting
    {
        ss::row_t row;
        ss::col_t col;
        ss::string_id_t index;
    };

    Strings &m_strings;
    bool m_keep;
    // −1 so that the first string cell read is never taken as next to a previous one.
    ss::row_t m_lastRow = -1;
    ss::col_t m_lastCol = -1;
    Formula m_formula;
    SheetCells m_cells;
    std::vector<Waiting> m_waiting;
};

// Only the formula grammar is kept, because liborcus reads it back; other global settings are
// ignored.
class FirstSheetFactory::Settings final : public ss::iface::import_global_settings
{
public:
    void set_origin_date(int, int, int) override { }
    void set_default_formula_grammar(ss::formula_grammar_t grammar) override { m_grammar = grammar; }
    ss::formula_grammar_t get_default_formula_grammar() const override { return m_grammar; }
    void set_character_set(orcus::character_set_t) override { }

private:
    ss::formula_grammar_t m_grammar = ss::formula_grammar_t::xlsx;
};

// A1-style addresses ("B12", "$B$12", "Sheet1!B12") and ranges ("A1:G4"), by
// which .xlsx names its cells.
class FirstSheetFactory::Resolver final : public ss::iface::import_reference_resolver
{
public:
    // Example: "Sheet1!$B$12" loses everything through the last '!', then the '$' signs are
    // skipped, giving letters "B" and digits "12", so row 11 (zero-based) is returned on sheet 0.
    // Any trailing character, row 0 or a row above sheetRows throws invalid_arg_error.
    ss::src_address_t resolve_address(std::string_view address) override
    {
        if (const size_t bang = address.rfind('!'); bang != std::string_view::npos)
            address.remove_prefix(bang + 1);
        size_t pos = 0;
        skipDollar(address, pos);
        const size_t lettersStart = pos;
        while (pos < address.size() && isLetter(address[pos]))
            ++pos;
        const QString letters = QString::fromLatin1(address.substr(lettersStart, pos - lettersStart));
        skipDollar(address, pos);
        const std::string_view digits = address.substr(pos);
        int row = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), row);
        const int column = columnNumber(letters);
        if (error != std::errc() || end != digits.data() + digits.size() || row < 1 || row > sheetRows || column < 1)
            throw orcus::invalid_arg_error("not a cell address");
        return { 0, row - 1, column - 1 };
    }

    // A range without a colon is one cell, returned as both its ends.
    ss::src_range_t resolve_range(std::string_view range) override
    {
        const size_t colon = range.find(':');
        if (colon == std::string_view::npos) {
            const ss::src_address_t cell = resolve_address(range);
            return { cell, cell };
        }
        return { resolve_address(range.substr(0, colon)), resolve_address(range.substr(colon + 1)) };
    }

private:
    static bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    static void skipDollar(std::string_view s, size_t &pos)
    {
        if (pos < s.size() && s[pos] == '$')
            ++pos;
    }
};

// m_otherSheets is declared after m_strings, so the Strings it refers to already exists when it is
// built.
FirstSheetFactory::FirstSheetFactory(Cells cells)
    : m_strings(std::make_unique<Strings>(cells == Cells::OfParagraphs))
    , m_settings(std::make_unique<Settings>())
    , m_resolver(std::make_unique<Resolver>())
    , m_otherSheets(std::make_unique<Sheet>(*m_strings, false))
{
}

// Defaulted here, where the nested classes are complete, as the unique_ptr members need to delete
// them.
FirstSheetFactory::~FirstSheetFactory() = default;

// Call once reading has ended: resolveWaiting stores the parked cells, and storing them may still
// throw ReadRefused. Without worksheet 0 the result is empty.
SheetCells FirstSheetFactory::takeCells()
{
    if (!m_firstSheet)
        return {};
    m_firstSheet->resolveWaiting();
    return m_firstSheet->cells();
}

bool FirstSheetFactory::hasFirstSheet() const
{
    return m_firstSheet != nullptr;
}

bool FirstSheetFactory::firstSheetRequested() const
{
    return m_firstSheetRequested;
}

ss::iface::import_global_settings *FirstSheetFactory::get_global_settings()
{
    return m_settings.get();
}

ss::iface::import_shared_strings *FirstSheetFactory::get_shared_strings()
{
    return m_strings.get();
}

ss::iface::import_reference_resolver *FirstSheetFactory::get_reference_resolver(ss::formula_ref_context_t)
{
    return m_resolver.get();
}

// Only the first append of index 0 gets the keeping Sheet; its name is kept so get_sheet by name
// can find it again.
ss::iface::import_sheet *FirstSheetFactory::append_sheet(ss::sheet_t sheetIndex, std::string_view name)
{
    if (sheetIndex == 0 && !m_firstSheet) {
        m_firstSheet = std::make_unique<Sheet>(*m_strings, true);
        m_firstSheetName = std::string(name);
        return m_firstSheet.get();
    }
    return m_otherSheets.get();
}

ss::iface::import_sheet *FirstSheetFactory::get_sheet(std::string_view name)
{
    // Asking for worksheet 1 is recorded so callers can tell it was read, not just announced.
    if (m_firstSheet && name == m_firstSheetName) {
        m_firstSheetRequested = true;
        return m_firstSheet.get();
    }
    return m_otherSheets.get();
}

ss::iface::import_sheet *FirstSheetFactory::get_sheet(ss::sheet_t sheetIndex)
{
    // Same as the lookup by name, for readers that refer to worksheets by index.
    if (sheetIndex == 0 && m_firstSheet) {
        m_firstSheetRequested = true;
        return m_firstSheet.get();
    }
    return m_otherSheets.get();
}

// Nothing to finish: the cells stay held until takeCells.
void FirstSheetFactory::finalize() { }
