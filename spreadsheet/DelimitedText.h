#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Text tables as spreadsheet programs exchange them: fields separated by one
// character (a comma or a tab), records by line breaks, and a field holding
// the separator, a line break or a double quote written in double quotes with
// its inner quotes doubled. The clipboard's tab text, the results' CSV and
// the CSV reader all read and write fields by these rules.
namespace DelimitedText {

// The field as written: in quotes only when it needs them.
QString field(const QString &text, QChar separator);
// The records one after the other, each ended by lineEnd.
QString compose(const QList<QStringList> &records, QChar separator, QStringView lineEnd);

// What a double quote at the start of a field means when the quote that
// closes it is followed by more text before the field ends.
enum class Quotes {
    // As in a file: the quoted part is read as quoted, and the text after
    // it is kept as it stands ("ab"cd is abcd); an unclosed quote runs to
    // the end of the text.
    File,
    // As in text typed or copied elsewhere: the field is quoted only when
    // its closing quote ends it; otherwise every quote in it is text
    // ("诗圣"是谁 stays as it is), and so is an unclosed one.
    Typed,
};

// Reads the fields of a text one by one, from the start. Line ends are
// "\n", "\r\n" or "\r"; a line break inside quotes stays in the field as
// written. A final line end adds no record.
class Reader final
{
public:
    Reader(QStringView text, QChar separator, Quotes quotes);

    bool atEnd() const { return m_pos >= m_text.size(); }
    // Reads the next field into field; true when a line end or the end of
    // the text followed it (the record ends there).
    bool readField(QString &field);

private:
    bool readQuoted(QString &field);
    void readPlain(QString &field);
    bool endsField(qsizetype i) const;
    bool finishField();

    QStringView m_text;
    QChar m_separator;
    Quotes m_quotes;
    qsizetype m_pos = 0;
};

// The whole text as records of fields, by the same rules.
QList<QStringList> parse(QStringView text, QChar separator, Quotes quotes);

} // namespace DelimitedText
