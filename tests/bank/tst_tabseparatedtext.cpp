#include "TabSeparatedText.h"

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
};

void TestTabSeparatedText::roundTrip_data()
{
    QTest::addColumn<Block>("block");
    QTest::newRow("plain") << Block { { u"必答题"_s, u"题目"_s }, { u"抢答题"_s, u"问"_s } };
    QTest::newRow("empty cells") << Block { { u""_s, u"x"_s, u""_s }, { u""_s, u""_s, u""_s } };
    QTest::newRow("tab, line breaks and quotes in cells")
        << Block { { u"a\tb"_s, u"line 1\nline 2"_s, u"say \"hi\""_s, u"\r\n"_s, u"\""_s } };
    QTest::newRow("quote inside a plain cell") << Block { { u"It's 5\" long"_s } };
}

void TestTabSeparatedText::roundTrip()
{
    QFETCH(Block, block);
    QCOMPARE(TabSeparatedText::parse(TabSeparatedText::compose(block)), block);
}

void TestTabSeparatedText::readsSpreadsheetText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Block>("block");
    QTest::newRow("nothing") << u""_s << Block {};
    QTest::newRow("one empty cell") << u"\r\n"_s << Block { { u""_s } };
    QTest::newRow("crlf rows, final line end")
        << u"a\tb\r\nc\td\r\n"_s << Block { { u"a"_s, u"b"_s }, { u"c"_s, u"d"_s } };
    QTest::newRow("no final line end") << u"a\tb\nc"_s << Block { { u"a"_s, u"b"_s }, { u"c"_s } };
    QTest::newRow("quoted cell with a line break") << u"\"x\ny\"\tz\n"_s << Block { { u"x\ny"_s, u"z"_s } };
    QTest::newRow("trailing empty cell") << u"a\t\n"_s << Block { { u"a"_s, u""_s } };
    QTest::newRow("quote in the middle is text") << u"a\"b\tc"_s << Block { { u"a\"b"_s, u"c"_s } };
}

void TestTabSeparatedText::readsSpreadsheetText()
{
    QFETCH(QString, text);
    QFETCH(Block, block);
    QCOMPARE(TabSeparatedText::parse(text), block);
}

QTEST_GUILESS_MAIN(TestTabSeparatedText)
#include "tst_tabseparatedtext.moc"
