/*
 * Checks TabSeparatedText: compose followed by parse must give back any block of cells, parse must
 * read text the way spreadsheets put it on the clipboard, and a LibreOffice sample must parse to
 * the cells listed in its JSON twin. A block is a list of rows, each a list of cell strings, and
 * rows may have different lengths. The cases pin down when a quote starts a quoted cell, which may
 * hold tabs and line ends and doubles its inner quotes, and when a quote is only text.
 */
#include "TabSeparatedText.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

using Block = QList<QStringList>;

// Clipboard blocks as spreadsheets write and read them.
class TestTabSeparatedText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void readsSpreadsheetText_data();
    void readsSpreadsheetText();
    void readsWhatLibreOfficeWrites();
};

void TestTabSeparatedText::roundTrip_data()
{
    QTest::addColumn<Block>("block");
    QTest::newRow("plain") << Block { { u"必答题"_s, u"题目"_s }, { u"抢答题"_s, u"问"_s } };
    // Trailing empty cells and an all-empty row must survive the round trip, so compose cannot
    // drop them.
    QTest::newRow("empty cells") << Block { { u""_s, u"x"_s, u""_s }, { u""_s, u""_s, u""_s } };
    QTest::newRow("tab, line breaks and quotes in cells")
        << Block { { u"a\tb"_s, u"line 1\nline 2"_s, u"say \"hi\""_s, u"\r\n"_s, u"\""_s } };
    QTest::newRow("quote inside a plain cell") << Block { { u"It's 5\" long"_s } };
}

void TestTabSeparatedText::roundTrip()
{
    QFETCH(Block, block);
    // Only the round trip is fixed here; the exact text compose writes is left open.
    QCOMPARE(TabSeparatedText::parse(TabSeparatedText::compose(block)), block);
}

void TestTabSeparatedText::readsSpreadsheetText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Block>("block");
    // Empty text gives no rows, while a single line end gives one row holding one empty cell.
    QTest::newRow("nothing") << u""_s << Block {};
    QTest::newRow("one empty cell") << u"\r\n"_s << Block { { u""_s } };
    QTest::newRow("crlf rows, final line end")
        << u"a\tb\r\nc\td\r\n"_s << Block { { u"a"_s, u"b"_s }, { u"c"_s, u"d"_s } };
    // A last row without a line end still counts, and it can be shorter than the rows above it.
    QTest::newRow("no final line end") << u"a\tb\nc"_s << Block { { u"a"_s, u"b"_s }, { u"c"_s } };
    QTest::newRow("quoted cell with a line break") << u"\"x\ny\"\tz\n"_s << Block { { u"x\ny"_s, u"z"_s } };
    // A tab just before the line end makes a final empty cell.
    QTest::newRow("trailing empty cell") << u"a\t\n"_s << Block { { u"a"_s, u""_s } };
    QTest::newRow("quote in the middle is text") << u"a\"b\tc"_s << Block { { u"a\"b"_s, u"c"_s } };
    // Text typed or copied elsewhere: a quote at the start opens a quoted cell
    // only when a quote followed by a tab, a line end or the end closes it.
    QTest::newRow("quoted word at the start of a question")
        << u"\"诗圣\"是谁\t杜甫"_s << Block { { u"\"诗圣\"是谁"_s, u"杜甫"_s } };
    // The opening quote is never closed before a tab or line end, so it is plain text and the rows
    // after it stay separate rows.
    QTest::newRow("unclosed quote swallows nothing")
        << u"\"未完\t答案\n必答题\t题二\n"_s << Block { { u"\"未完"_s, u"答案"_s }, { u"必答题"_s, u"题二"_s } };
    // The quote after b is followed by a space, so it closes nothing; the first line end ends row
    // 0 with the cell "\"a".
    QTest::newRow("lone quote later in a started cell")
        << u"\"a\nb\" c\td"_s << Block { { u"\"a"_s }, { u"b\" c"_s, u"d"_s } };
    // The quote after x is followed by y, not by a tab, so the cell is plain and both quotes stay
    // as text.
    QTest::newRow("closing quote followed by text, then a tab")
        << u"\"x\"y\tz\"\n"_s << Block { { u"\"x\"y"_s, u"z\""_s } };
    QTest::newRow("doubled quotes inside a quoted cell")
        << u"\"say \"\"hi\"\"\"\t\"\"\"\"\r\n"_s << Block { { u"say \"hi\""_s, u"\""_s } };
    // Outside a quoted cell, doubled quotes are kept as they are, not turned into one.
    QTest::newRow("doubled quotes in a plain cell") << u"a\"\"b\t\"\"x"_s << Block { { u"a\"\"b"_s, u"\"\"x"_s } };
    QTest::newRow("empty quoted cell") << u"\"\"\tb"_s << Block { { u""_s, u"b"_s } };
    QTest::newRow("lone quote cell") << u"\"\tb"_s << Block { { u"\""_s, u"b"_s } };
    // A quoted cell closed by the end of the text keeps its inner tab.
    QTest::newRow("quoted cell ending the text") << u"a\t\"b\tc\""_s << Block { { u"a"_s, u"b\tc"_s } };
}

void TestTabSeparatedText::readsSpreadsheetText()
{
    QFETCH(QString, text);
    QFETCH(Block, block);
    QCOMPARE(TabSeparatedText::parse(text), block);
}

// What LibreOffice Calc writes for a block of tricky cells (made by
// fixtures/make_clipboard_text.py) reads back cell for cell.
void TestTabSeparatedText::readsWhatLibreOfficeWrites()
{
    const QString base = QStringLiteral(QUIZHOST_BANK_FIXTURES "/libreoffice_clipboard");
    QFile text(base + u".txt"_s);
    QFile cells(base + u".json"_s);
    QVERIFY(text.open(QIODevice::ReadOnly));
    QVERIFY(cells.open(QIODevice::ReadOnly));
    Block expected;
    for (const QJsonValue &row : QJsonDocument::fromJson(cells.readAll()).array()) {
        QStringList texts;
        for (const QJsonValue &cell : row.toArray())
            texts << cell.toString();
        expected << texts;
    }
    // Seven rows guard against a JSON file that reads as an empty array, since an empty expected
    // block could match an empty parse.
    QCOMPARE(expected.size(), 7);
    QCOMPARE(TabSeparatedText::parse(QString::fromUtf8(text.readAll())), expected);
}

QTEST_GUILESS_MAIN(TestTabSeparatedText)
#include "tst_tabseparatedtext.moc"
