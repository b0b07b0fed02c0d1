/*
 * Fixes the tab and line-break separators and typed quoting for the shared delimited-text code.
 */
#include "TabSeparatedText.h"

#include "DelimitedText.h"

QString TabSeparatedText::compose(const QList<QStringList> &rows)
{
    return DelimitedText::compose(rows, u'\t', u"\n");
}

QList<QStringList> TabSeparatedText::parse(const QString &text)
{
    return DelimitedText::parse(text, u'\t', DelimitedText::Quotes::Typed);
}
