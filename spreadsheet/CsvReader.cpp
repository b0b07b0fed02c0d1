#include "CsvReader.h"

#include "ReadLimits.h"

#include <QFile>
#include <QStringDecoder>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> decodeStrictly(QStringDecoder decoder, QByteArrayView bytes)
{
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> decode(const QByteArray &bytes)
{
    // A byte order mark decides; the decoder drops it.
    if (const auto marked = QStringConverter::encodingForData(bytes))
        return decodeStrictly(QStringDecoder(*marked), bytes);
    if (bytes.contains('\0'))
        return std::nullopt; // binary, not text
    // GB18030 text is almost never valid UTF-8, so UTF-8 is tried first.
    if (auto text = decodeStrictly(QStringDecoder(QStringDecoder::Utf8), bytes))
        return text;
    return decodeStrictly(QStringDecoder("GB18030"), bytes);
}

// Splits the text into cells; a record ends at a line break outside quotes.
class CsvParser final
{
public:
    explicit CsvParser(const QString &text)
        : m_text(text)
    {
    }

    SheetRead run()
    {
        SheetRead result;
        while (m_pos < m_text.size()) {
            const bool endOfRecord = readField();
            const auto stored = result.cells.setCell(m_row, m_column, m_field);
            if (stored != SheetCells::Store::Stored)
                return SheetRead::failure(SheetCells::reason(stored));
            if (endOfRecord) {
                ++m_row;
                m_column = 0;
            } else {
                ++m_column;
            }
        }
        return result;
    }

private:
    // Reads one field into m_field; true when a line break or the end followed it.
    bool readField()
    {
        m_field.clear();
        bool quoted = false;
        if (m_text.at(m_pos) == u'"') {
            quoted = true;
            ++m_pos;
        }
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (quoted) {
                if (c == u'"') {
                    if (m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u'"') {
                        m_field += u'"';
                        m_pos += 2;
                        continue;
                    }
                    quoted = false; // text after the closing quote is kept as it stands
                    ++m_pos;
                    continue;
                }
                if (c == u'\r') { // a line break inside a cell is kept as one "\n"
                    m_field += u'\n';
                    m_pos += (m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u'\n') ? 2 : 1;
                    continue;
                }
                m_field += c;
                ++m_pos;
                continue;
            }
            if (c == u',') {
                ++m_pos;
                return false;
            }
            if (c == u'\r' || c == u'\n') {
                m_pos += (c == u'\r' && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u'\n') ? 2 : 1;
                return true;
            }
            m_field += c;
            ++m_pos;
        }
        return true;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    int m_row = 0;
    int m_column = 0;
    QString m_field;
};

} // namespace

SheetRead CsvReader::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SheetRead::failure(u"文件无法打开（没有读取权限？）"_s);
    return parse(file.read(ReadLimits::maxFileBytes + 1));
}

SheetRead CsvReader::parse(const QByteArray &bytes)
{
    if (bytes.size() > ReadLimits::maxFileBytes)
        return SheetRead::failure(ReadLimits::fileTooLarge());
    const std::optional<QString> text = decode(bytes);
    if (!text)
        return SheetRead::failure(u"不是文本文件，或文字编码无法识别（应为 UTF-8 或 GB18030）"_s);
    return CsvParser(*text).run();
}
