#include "DelimitedText.h"

using namespace Qt::StringLiterals;

QString DelimitedText::field(const QString &text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

QString DelimitedText::compose(const QList<QStringList> &records, QChar separator, QStringView lineEnd)
{
    QString text;
    for (const QStringList &record : records) {
        for (qsizetype c = 0; c < record.size(); ++c) {
            if (c > 0)
                text += separator;
            text += field(record.at(c), separator);
        }
        text += lineEnd;
    }
    return text;
}

DelimitedText::Reader::Reader(QStringView text, QChar separator, Quotes quotes)
    : m_text(text)
    , m_separator(separator)
    , m_quotes(quotes)
{
}

bool DelimitedText::Reader::readField(QString &field)
{
    field.clear();
    if (m_pos < m_text.size() && m_text.at(m_pos) == u'"') {
        const qsizetype start = m_pos;
        if (readQuoted(field))
            return finishField();
        if (m_quotes == Quotes::File) {
            // Text after the closing quote belongs to the field as it stands.
            if (!atEnd())
                readPlain(field);
            return finishField();
        }
        field.clear();
        m_pos = start;
    }
    readPlain(field);
    return finishField();
}

// From the opening quote: the quoted text, inner quotes doubled. True when
// the closing quote ends the field; otherwise m_pos stands after the closing
// quote, or at the end of the text when there is none.
bool DelimitedText::Reader::readQuoted(QString &field)
{
    ++m_pos;
    while (m_pos < m_text.size()) {
        const qsizetype quote = m_text.indexOf(u'"', m_pos);
        const qsizetype end = quote < 0 ? m_text.size() : quote;
        field += m_text.sliced(m_pos, end - m_pos);
        m_pos = end;
        if (quote < 0)
            break;
        if (m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u'"') {
            field += u'"';
            m_pos += 2;
            continue;
        }
        ++m_pos;
        return endsField(m_pos);
    }
    return false;
}

void DelimitedText::Reader::readPlain(QString &field)
{
    qsizetype end = m_pos;
    while (!endsField(end))
        ++end;
    field += m_text.sliced(m_pos, end - m_pos);
    m_pos = end;
}

bool DelimitedText::Reader::endsField(qsizetype i) const
{
    if (i >= m_text.size())
        return true;
    const QChar c = m_text.at(i);
    return c == m_separator || c == u'\n' || c == u'\r';
}

// Steps over what ended the field; true when it ended the record.
bool DelimitedText::Reader::finishField()
{
    if (atEnd())
        return true;
    const QChar c = m_text.at(m_pos++);
    if (c == m_separator)
        return false;
    if (c == u'\r' && m_pos < m_text.size() && m_text.at(m_pos) == u'\n')
        ++m_pos;
    return true;
}

QList<QStringList> DelimitedText::parse(QStringView text, QChar separator, Quotes quotes)
{
    QList<QStringList> records;
    QStringList record;
    Reader reader(text, separator, quotes);
    bool recordEnded = true;
    while (!reader.atEnd()) {
        QString field;
        recordEnded = reader.readField(field);
        record << field;
        if (recordEnded)
            records << std::exchange(record, {});
    }
    // A separator just before the end: the last field is empty.
    if (!recordEnded) {
        record << QString();
        records << record;
    }
    return records;
}
