/*
 * Reads the first worksheet of a BIFF8 workbook held in an OLE compound file and turns each cell
 * into its shown text. readBytes checks the size, takes the Workbook stream and charges the budget
 * for that copy. Globals then scans the globals substream from offset 0 for the shared strings,
 * number formats, XF table, date mode and the first worksheet's offset. Worksheet walks the
 * records from that offset into SheetCells. Records splits the stream into type/length records,
 * RecordData joins a record with its CONTINUE records, and one ReadBudget is charged by every
 * step, so a spent budget ends either pass.
 */
#include "XlsReader.h"

#include "CellText.h"
#include "CompoundFile.h"
#include "NumberFormat.h"
#include "ReadBudget.h"
#include "ReadLimits.h"

#include <QHash>
#include <QtEndian>

#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Record type numbers as they appear in each record's four-byte header.
enum RecordType : quint16 {
    Formula = 0x0006,
    EndOfFile = 0x000A,
    DateMode = 0x0022,
    FilePass = 0x002F,
    Continue = 0x003C,
    BoundSheet = 0x0085,
    MulRk = 0x00BD,
    RString = 0x00D6,
    ExtendedFormat = 0x00E0,
    SharedStrings = 0x00FC,
    LabelSst = 0x00FD,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    FormulaString = 0x0207,
    Rk = 0x027E,
    Format = 0x041E,
    BeginOfFile = 0x0809,
};

// The version word that opens a BIFF8 BOF record; Globals compares the BOF's first two bytes with
// it.
constexpr quint16 biff8 = 0x0600;

// The reason given for any structural inconsistency: a missing BOF, a record cut short, or a
// substream with no EOF.
QString corrupt()
{
    return u"文件已损坏，无法读取"_s;
}

// data is a view into the stream, valid only while the stream's bytes live.
struct Record
{
    quint16 type = 0;
    QByteArrayView data;
};

// The records of a BIFF stream, one after another from an offset.
class Records final
{
public:
    // A negative offset yields no records at all, because next() refuses it.
    Records(QByteArrayView stream, qsizetype offset)
        : m_stream(stream)
        , m_pos(offset)
    {
    }

    // Header layout is type then length, both little-endian, then length bytes of data. For
    // example, at offset 10 with length 6 the data is bytes 14..19 and the next record starts at
    // 20. A truncated header or data past the end gives nullopt, which callers treat as the end of
    // the stream.
    std::optional<Record> next()
    {
        if (m_pos < 0 || m_pos + 4 > m_stream.size())
            return std::nullopt;
        const quint16 type = qFromLittleEndian<quint16>(m_stream.data() + m_pos);
        const quint16 length = qFromLittleEndian<quint16>(m_stream.data() + m_pos + 2);
        if (m_pos + 4 + length > m_stream.size())
            return std::nullopt;
        const Record record { type, m_stream.sliced(m_pos + 4, length) };
        m_pos += 4 + length;
        return record;
    }

    // The CONTINUE records right after the current one, each counted: empty
    // ones cost a place in the list while their file gives four bytes.
    QList<QByteArrayView> continuations(ReadBudget &budget)
    {
        QList<QByteArrayView> segments;
        // Reads ahead on a copy so that the first record that is not a CONTINUE stays unread for
        // the next call to next(); this reader only moves past records it accepts. A budget
        // refusal also stops the loop, leaving the refused CONTINUE unread.
        for (Records ahead = *this;;) {
            const std::optional<Record> record = ahead.next();
            if (!record || record->type != Continue || !budget.take(2 * sizeof(QByteArrayView)))
                break;
            segments.append(record->data);
            *this = ahead;
        }
        return segments;
    }

private:
    QByteArrayView m_stream;
    qsizetype m_pos;
};

// A record's data with its CONTINUE records, read as one: strings run on
// across them, each continued piece of characters starting with its own
// flag byte.
class RecordData final
{
public:
    // Segments are read in order; an empty list makes every read fail at once.
    explicit RecordData(QList<QByteArrayView> segments)
        : m_segments(std::move(segments))
    {
    }

    // Byte by byte, so a value may straddle two segments; unlike characters(), no flag byte is
    // consumed at a boundary. On failure the position has already moved past the bytes that were
    // read.
    template<typename T> std::optional<T> read()
    {
        char bytes[sizeof(T)];
        for (char &byte : bytes) {
            if (!settle())
                return std::nullopt;
            byte = m_segments.at(m_segment).at(m_pos++);
        }
        return qFromLittleEndian<T>(bytes);
    }

    // Crosses segment boundaries; false when the data ends before count bytes, true at once for
    // zero or a negative count.
    bool skip(qint64 count)
    {
        while (count > 0) {
            if (!settle())
                return false;
            const qint64 step = std::min<qint64>(count, m_segments.at(m_segment).size() - m_pos);
            m_pos += step;
            count -= step;
        }
        return true;
    }

    // A string with a 16-bit length (XLUnicodeString and the rich, extended
    // form of the shared string table); its formatting runs are skipped.
    std::optional<QString> string()
    {
        // Header: character count, then flags, whose bit 0x08 adds a run count and bit 0x04 an
        // extended size. After the characters, 4 bytes per run plus the extended size are skipped;
        // for example, 3 runs and 10 extended bytes skip 22 bytes.
        const auto length = read<quint16>();
        const auto flags = read<quint8>();
        if (!length || !flags)
            return std::nullopt;
        quint16 runs = 0;
        quint32 extended = 0;
        if (*flags & 0x08) {
            const auto count = read<quint16>();
            if (!count)
                return std::nullopt;
            runs = *count;
        }
        if (*flags & 0x04) {
            const auto size = read<quint32>();
            if (!size)
                return std::nullopt;
            extended = *size;
        }
        QString text;
        // The skip length is summed in 64 bits so that a large extended size cannot wrap.
        if (!characters(*length, *flags & 0x01, text) || !skip(4LL * runs + extended))
            return std::nullopt;
        return text;
    }

private:
    // Moves past a finished segment; false at the end of all.
    bool settle()
    {
        // Empty segments are passed over as well as finished ones.
        while (m_segment < m_segments.size() && m_pos >= m_segments.at(m_segment).size()) {
            ++m_segment;
            m_pos = 0;
        }
        return m_segment < m_segments.size();
    }

    // Reads count characters. Each continued segment begins with its own flag byte, whose bit 0
    // sets the width from there on. Example: 5 wide characters with 6 bytes left take 3; if the
    // next segment's flag is 0, the last 2 are read as single bytes.
    bool characters(int count, bool wide, QString &text)
    {
        text.reserve(count);
        while (count > 0) {
            if (m_segment < m_segments.size() && m_pos >= m_segments.at(m_segment).size()) {
                // A continued piece names its own width.
                ++m_segment;
                m_pos = 0;
                if (m_segment >= m_segments.size() || m_segments.at(m_segment).isEmpty())
                    return false;
                wide = m_segments.at(m_segment).at(m_pos++) & 0x01;
            }
            // Reached when the segments were already used up before this call.
            if (m_segment >= m_segments.size())
                return false;
            const QByteArrayView piece = m_segments.at(m_segment).sliced(m_pos);
            const int take = std::min<qsizetype>(count, piece.size() / (wide ? 2 : 1));
            // A lone byte left for a wide character gives take 0. Failing here stops the loop from
            // spinning without progress.
            if (take == 0)
                return false;
            if (wide) {
                for (int i = 0; i < take; ++i)
                    text += QChar(qFromLittleEndian<quint16>(piece.data() + 2 * i));
            } else {
                // In the 8-bit form each byte is the low byte of a UTF-16 unit, which is Latin-1.
                text += QString::fromLatin1(piece.first(take));
            }
            m_pos += take * (wide ? 2 : 1);
            count -= take;
        }
        return true;
    }

    QList<QByteArrayView> m_segments;
    qsizetype m_segment = 0;
    qsizetype m_pos = 0;
};

// Callers check the bounds first; no check is made here.
quint16 u16(QByteArrayView data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.data() + at);
}

// If bit 1 is set, the upper 30 bits are a signed integer. Otherwise they are the high bits of an
// IEEE double whose low 32 bits are zero. Bit 0 divides by 100. Example: 0x193 has bits 0 and 1
// set, so 0x193 >> 2 = 100, and 100 / 100 = 1.
double rkValue(quint32 rk)
{
    double value = 0;
    if (rk & 0x02) {
        // The cast to a signed type makes the shift keep the sign for negative integers.
        value = static_cast<qint32>(rk) >> 2;
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

// Error codes map to their shown names; any code not listed shows as "#N/A".
QString errorText(quint8 code)
{
    switch (code) {
    case 0x00:
        return u"#NULL!"_s;
    case 0x07:
        return u"#DIV/0!"_s;
    case 0x0F:
        return u"#VALUE!"_s;
    case 0x17:
        return u"#REF!"_s;
    case 0x1D:
        return u"#NAME?"_s;
    case 0x24:
        return u"#NUM!"_s;
    default:
        return u"#N/A"_s;
    }
}

// What the workbook globals give the worksheet's cells.
class Globals final
{
public:
    // Holds the budget by reference, so the budget must outlive this object.
    explicit Globals(ReadBudget &budget)
        : m_budget(budget)
    {
    }

    // Returns an empty string on success, else the reason to show. The first record must be a BOF
    // with the BIFF8 version; any other version gets the older-format message. The scan stops at
    // the first EOF, which ends the globals substream. Running out of records before that EOF
    // means the file is corrupt.
    QString read(QByteArrayView stream)
    {
        Records records(stream, 0);
        const std::optional<Record> first = records.next();
        if (!first || first->type != BeginOfFile || first->data.size() < 2)
            return corrupt();
        if (u16(first->data, 0) != biff8)
            return u"这是 Excel 95 或更早版本的工作簿，请在表格程序中另存为 .xls（97-2003）或 .xlsx 后再导入"_s;
        while (const std::optional<Record> record = records.next()) {
            if (m_budget.spent())
                return m_budget.reason();
            if (record->type == EndOfFile)
                return {};
            if (record->type == FilePass)
                return u"工作簿设有密码，请在表格程序中取消密码后再导入"_s;
            if (record->type == SharedStrings) {
                // The shared string table may span many CONTINUE records, and its strings run
                // across them.
                QList<QByteArrayView> segments { record->data };
                segments.append(records.continuations(m_budget));
                if (m_budget.spent())
                    return m_budget.reason();
                if (const QString refusal = readStrings(std::move(segments)); !refusal.isEmpty())
                    return refusal;
            } else {
                take(*record);
            }
        }
        return corrupt();
    }

    // The stream offset from the first BoundSheet whose sheet-type byte is zero; it is set once
    // and never changed.
    std::optional<qsizetype> firstSheet;
    // Strings in table order; a LabelSst cell refers to a string by its position here.
    QStringList strings;

    // xf is a position in the XF records as read, and its format id picks the NumberFormat. An xf
    // past the table falls back to a plain number.
    QString numberText(double value, quint16 xf) const
    {
        return xf < m_cellFormats.size() ? formatOf(m_cellFormats.at(xf)).text(value, m_dates1904)
                                         : CellText::number(value);
    }

private:
    void take(const Record &record)
    {
        const QByteArrayView data = record.data;
        if (record.type == DateMode && data.size() >= 2) {
            // A value of 1 selects the 1904 date system for every date format.
            m_dates1904 = u16(data, 0) == 1;
        } else if (record.type == ExtendedFormat && data.size() >= 4) {
            // Bytes 2-3 of an XF record hold its number format id; the record's position in the
            // list is its XF index.
            m_cellFormats.append(u16(data, 2));
        } else if (record.type == Format && data.size() >= 2) {
            // Format record: a 16-bit format id, then the format code as a string. CONTINUE
            // records are not joined here.
            RecordData rest({ data.sliced(2) });
            if (const auto code = rest.string())
                m_formats.insert(u16(data, 0), NumberFormat::fromCode(*code));
        } else if (record.type == BoundSheet && data.size() >= 6 && !firstSheet && data.at(5) == 0) {
            firstSheet = qFromLittleEndian<quint32>(data.data());
        }
    }

    // Why the table is refused: more text than the read limits allow, or
    // more than the budget; empty when it is read.
    QString readStrings(QList<QByteArrayView> segments)
    {
        RecordData data(std::move(segments));
        // Skips the two 32-bit counts before the strings. A table too short for them gives no
        // strings, and that is not a refusal.
        if (!data.skip(8))
            return {};
        qint64 chars = 0;
        // The loop ends at the first string that cannot be read, keeping the strings before it.
        while (const std::optional<QString> text = data.string()) {
            chars += text->size();
            if (chars > ReadLimits::maxTextChars)
                return ReadLimits::tooMuchText();
            // The list's growth is counted when it grows, and each string's own heap share.
            const qsizetype capacity = strings.capacity();
            // When the list is full, its capacity (at least 16 entries) is charged as the cost of
            // growing. For example, 32 of 32 charges 32 × sizeof(QString).
            const qint64 growth
                = strings.size() == capacity ? qMax<qsizetype>(capacity, 16) * qint64(sizeof(QString)) : 0;
            if (!m_budget.take(growth + ReadBudget::stringCost(text->size())))
                return m_budget.reason();
            strings.append(*text);
        }
        return {};
    }

    NumberFormat formatOf(quint16 id) const
    {
        // A Format record in the file takes precedence over the built-in format with the same id.
        return m_formats.contains(id) ? m_formats.value(id) : NumberFormat::builtIn(id);
    }

    ReadBudget &m_budget;
    QHash<quint16, NumberFormat> m_formats;
    QList<quint16> m_cellFormats;
    bool m_dates1904 = false;
};

// The cells of the worksheet substream at an offset.
class Worksheet final
{
public:
    // Both references must outlive the read. m_result collects the cells and is moved out when the
    // read ends, so each Worksheet reads once.
    Worksheet(const Globals &globals, ReadBudget &budget)
        : m_globals(globals)
        , m_budget(budget)
    {
    }

    // offset must point at the worksheet's BOF. Records inside nested substreams (depth above 1)
    // are passed over. The EOF that brings depth back to 0 returns the cells.
    SheetRead read(QByteArrayView stream, qsizetype offset)
    {
        Records records(stream, offset);
        const std::optional<Record> first = records.next();
        if (!first || first->type != BeginOfFile)
            return SheetRead::failure(corrupt());
        // Embedded charts bring substreams of their own, BOF to EOF.
        int depth = 1;
        while (const std::optional<Record> record = records.next()) {
            if (m_budget.spent())
                return SheetRead::failure(m_budget.reason());
            if (record->type == BeginOfFile)
                ++depth;
            else if (record->type == EndOfFile && --depth == 0)
                return std::move(m_result);
            else if (depth == 1 && !take(*record, records))
                return SheetRead::failure(SheetCells::reason(m_refusal, m_budget));
        }
        return SheetRead::failure(corrupt());
    }

private:
    // False once the cells are refused.
    bool take(const Record &record, Records &records)
    {
        const QByteArrayView data = record.data;
        // A STRING record has no row/column header, so it is handled before the 6-byte check that
        // the cell records need.
        if (record.type == FormulaString)
            return formulaString(data, records);
        // Cell records begin with row, column and XF index; shorter ones are ignored.
        if (data.size() < 6)
            return true;
        const int row = u16(data, 0);
        const int column = u16(data, 2);
        const quint16 xf = u16(data, 4);
        switch (record.type) {
        case LabelSst:
            if (data.size() >= 10) {
                // An index past the shared table stores empty text. Text::Shared tells setCell
                // that the text comes from the shared table.
                const quint32 index = qFromLittleEndian<quint32>(data.data() + 6);
                return store(row, column,
                    index < quint32(m_globals.strings.size()) ? m_globals.strings.at(index) : QString(),
                    SheetCells::Text::Shared);
            }
            return true;
        case Label:
        case RString: {
            // The string starts after the 6-byte cell header and may run on into CONTINUE records.
            QList<QByteArrayView> segments { data.sliced(6) };
            segments.append(records.continuations(m_budget));
            return store(row, column, RecordData(std::move(segments)).string().value_or(QString()));
        }
        case Number:
            // A record too short for its value is passed over; the || makes that count as success.
            return data.size() < 14
                || store(row, column, m_globals.numberText(qFromLittleEndian<double>(data.data() + 6), xf));
        case Rk:
            return data.size() < 10
                || store(row, column, m_globals.numberText(rkValue(qFromLittleEndian<quint32>(data.data() + 6)), xf));
        case MulRk:
            return mulRk(data);
        case BoolErr:
            if (data.size() >= 8)
                return store(row, column, data.at(7) ? errorText(quint8(data.at(6))) : CellText::boolean(data.at(6)));
            return true;
        case Formula:
            // The 8 bytes from offset 6 hold the result cached with the formula.
            return data.size() < 14 || formula(row, column, xf, data.sliced(6, 8));
        default:
            return true;
        }
    }

    // Layout: row, first column, then 6-byte entries of XF index and RK value, and a final 2-byte
    // last column that is not read. The bound keeps those 2 bytes out of the loop. For example, 18
    // bytes give entries at 4 and 10, so two cells in consecutive columns.
    bool mulRk(QByteArrayView data)
    {
        const int row = u16(data, 0);
        int column = u16(data, 2);
        for (qsizetype at = 4; at + 6 <= data.size() - 2; at += 6, ++column) {
            const double value = rkValue(qFromLittleEndian<quint32>(data.data() + at + 2));
            if (!store(row, column, m_globals.numberText(value, u16(data, at))))
                return false;
        }
        return true;
    }

    // The result kept with a formula: a number, or a marked string (in the
    // STRING record that follows), truth value, error or empty text.
    bool formula(int row, int column, quint16 xf, QByteArrayView result)
    {
        // Any formula cancels an earlier pending string, so a STRING attaches only to a string
        // formula right before it.
        m_pendingString.reset();
        // 0xFFFF in bytes 6-7 marks a result that is not a number; byte 0 then gives its kind, and
        // bytes 2 hold a truth value or an error code. Kinds other than 0-2, such as an empty
        // result, store nothing.
        if (u16(result, 6) != 0xFFFF)
            return store(row, column, m_globals.numberText(qFromLittleEndian<double>(result.data()), xf));
        switch (result.at(0)) {
        case 0:
            m_pendingString = { row, column };
            return true;
        case 1:
            return store(row, column, CellText::boolean(result.at(2)));
        case 2:
            return store(row, column, errorText(quint8(result.at(2))));
        default:
            return true;
        }
    }

    bool formulaString(QByteArrayView data, Records &records)
    {
        // A STRING with no string formula before it is ignored.
        if (!m_pendingString)
            return true;
        const auto [row, column] = *m_pendingString;
        m_pendingString.reset();
        QList<QByteArrayView> segments { data };
        segments.append(records.continuations(m_budget));
        return store(row, column, RecordData(std::move(segments)).string().value_or(QString()));
    }

    bool store(int row, int column, const QString &text, SheetCells::Text kept = SheetCells::Text::Own)
    {
        // The last store result is kept so that read() can report why the cells were refused.
        m_refusal = m_result.cells.setCell(row, column, text, m_budget, kept);
        return m_refusal == SheetCells::Store::Stored;
    }

    const Globals &m_globals;
    ReadBudget &m_budget;
    SheetRead m_result;
    SheetCells::Store m_refusal = SheetCells::Store::Stored;
    // The cell waiting for the STRING record that carries its formula's text result.
    std::optional<std::pair<int, int>> m_pendingString;
};

} // namespace

SheetRead XlsReader::read(const QString &path, std::stop_token stop)
{
    // Reading the file is left to readFileWith, which hands the bytes to readBytes.
    return readFileWith(path, std::move(stop), &readBytes);
}

SheetRead XlsReader::readBytes(const QByteArray &bytes, std::stop_token stop)
{
    // The size limit is checked before any parsing.
    if (bytes.size() > ReadLimits::maxFileBytes)
        return SheetRead::failure(ReadLimits::fileTooLarge());
    const CompoundFile file(bytes);
    // An invalid container whose bytes begin with the compound-file signature is reported as
    // corrupt; any other invalid container is reported as not an Excel workbook.
    if (!file.isValid())
        return SheetRead::failure(bytes.startsWith("\xD0\xCF\x11\xE0") ? corrupt() : u"不是 Excel 工作簿"_s);
    if (file.hasStream(u"EncryptedPackage"_s))
        return SheetRead::failure(u"工作簿设有密码，请在表格程序中取消密码后再导入"_s);
    std::optional<QByteArray> stream = file.stream(u"Workbook"_s);
    // No readable Workbook stream: a Book stream means an older Excel format, and a Workbook
    // stream that exists but cannot be read means corruption.
    if (!stream) {
        if (file.hasStream(u"Book"_s))
            return SheetRead::failure(
                u"这是 Excel 95 或更早版本的工作簿，请在表格程序中另存为 .xls（97-2003）或 .xlsx 后再导入"_s);
        return SheetRead::failure(file.hasStream(u"Workbook"_s)
                ? corrupt()
                : u"文件中没有 Excel 工作簿（可能设有打开密码，或不是 .xls 文件）"_s);
    }
    // The budget is scaled by the file's size and stops when stop is requested.
    ReadBudget budget(bytes.size(), std::move(stop));
    if (!budget.take(stream->size())) // the stream is a copy of its sectors
        return SheetRead::failure(budget.reason());
    Globals globals(budget);
    if (const QString failure = globals.read(*stream); !failure.isEmpty())
        return SheetRead::failure(failure);
    // No BoundSheet of worksheet type was found in the globals.
    if (!globals.firstSheet)
        return SheetRead::failure(u"工作簿中没有工作表"_s);
    return Worksheet(globals, budget).read(*stream, qsizetype(*globals.firstSheet));
}
