#include "CsvReader.h"

#include "DelimitedText.h"
#include "ReadBudget.h"
#include "ReadLimits.h"

#include <QStringDecoder>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr auto stateless = QStringConverter::Flag::Stateless; // a sequence cut off at the end is an error

std::optional<QString> decodeStrictly(QStringDecoder decoder, QByteArrayView bytes)
{
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// UTF-8 text whose last character is cut off, as an interrupted copy or save
// leaves it: a lead byte and fewer continuation bytes than it announces.
bool endsInsideUtf8Character(QByteArrayView bytes)
{
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes.at(bytes.size() - back));
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: the lead is further back
        const qsizetype needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        return back < needed
            && decodeStrictly(QStringDecoder(QStringDecoder::Utf8, stateless), bytes.chopped(back)).has_value();
    }
    return false;
}

struct Decoded
{
    std::optional<QString> text;
    QString failure;
};

Decoded decode(const QByteArray &bytes)
{
    const QString unknown = u"不是文本文件，或文字编码无法识别（应为 UTF-8 或 GB18030）"_s;
    // A byte order mark decides; the decoder drops it.
    if (const auto marked = QStringConverter::encodingForData(bytes))
        return { decodeStrictly(QStringDecoder(*marked, stateless), bytes), unknown };
    if (bytes.contains('\0'))
        return { std::nullopt, unknown }; // binary, not text
    // GB18030 text is almost never valid UTF-8, so UTF-8 is tried first.
    if (auto text = decodeStrictly(QStringDecoder(QStringDecoder::Utf8, stateless), bytes))
        return { text, {} };
    // Read as GB18030, cut-off UTF-8 would turn into other characters.
    if (endsInsideUtf8Character(bytes))
        return { std::nullopt, u"文件在一个字的中间结束，可能没有保存或复制完整，请检查文件的最后一行"_s };
    return { decodeStrictly(QStringDecoder("GB18030", stateless), bytes), unknown };
}

// The separator of the whole file, by its first line: a tab outside quotes
// makes it tab-separated (what spreadsheet programs save as "Unicode text"),
// anything else comma-separated.
QChar separatorOf(const QString &text)
{
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u'\t')
            return u'\t';
    }
    return u',';
}

// A line break inside a cell is kept as one "\n", whatever the file's line ends.
void normaliseLineBreaks(QString &field)
{
    if (!field.contains(u'\r'))
        return;
    field.replace(u"\r\n"_s, u"\n"_s);
    field.replace(u'\r', u'\n');
}

// Splits the text into cells; a record ends at a line break outside quotes.
SheetRead readCells(const QString &text, ReadBudget &budget)
{
    SheetRead result;
    DelimitedText::Reader reader(text, separatorOf(text), DelimitedText::Quotes::File);
    QString field;
    int row = 0;
    int column = 0;
    while (!reader.atEnd()) {
        if (budget.cancelled())
            return SheetRead::failure(budget.reason());
        const bool endOfRecord = reader.readField(field);
        normaliseLineBreaks(field);
        const auto stored = result.cells.setCell(row, column, field, budget);
        if (stored != SheetCells::Store::Stored)
            return SheetRead::failure(SheetCells::reason(stored, budget));
        if (endOfRecord) {
            ++row;
            column = 0;
        } else {
            ++column;
        }
    }
    return result;
}

} // namespace

SheetRead CsvReader::read(const QString &path, std::stop_token stop)
{
    return readFileWith(path, std::move(stop), &parse);
}

SheetRead CsvReader::parse(const QByteArray &bytes, std::stop_token stop)
{
    if (bytes.size() > ReadLimits::maxFileBytes)
        return SheetRead::failure(ReadLimits::fileTooLarge());
    ReadBudget budget(bytes.size(), std::move(stop));
    // The decoded text is held for the whole read.
    if (!budget.take(ReadBudget::stringCost(bytes.size())))
        return SheetRead::failure(budget.reason());
    const Decoded decoded = decode(bytes);
    if (!decoded.text)
        return SheetRead::failure(decoded.failure);
    return readCells(*decoded.text, budget);
}
