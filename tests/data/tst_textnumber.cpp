/*
 * Tests the three TextNumber functions. textToNumber reads the longest leading decimal number
 * after any blanks, accepting a sign and a point but no exponent, comma or full-width digit, and
 * gives 0 when none is there. textToInteger truncates that number toward zero and clamps it to the
 * int range. shortestDecimal prints a double without an exponent and without leftover binary
 * rounding digits.
 */
#include "TextNumber.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

class TestTextNumber final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textToNumber_data();
    void textToNumber();
    void textToInteger_data();
    void textToInteger();
    void shortestDecimal_data();
    void shortestDecimal();
};

void TestTextNumber::textToNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::newRow("whole") << u"29"_s << 29.0;
    // Reading stops at the first character that cannot continue the number, so "28pt" gives 28.
    QTest::newRow("unit after number") << u"28pt"_s << 28.0;
    QTest::newRow("fraction") << u"10.5"_s << 10.5;
    QTest::newRow("no leading digit") << u".5"_s << 0.5;
    QTest::newRow("trailing point") << u"7."_s << 7.0;
    QTest::newRow("leading blanks") << u"  \t12"_s << 12.0;
    QTest::newRow("negative") << u"-3.25"_s << -3.25;
    QTest::newRow("plus sign") << u"+4"_s << 4.0;
    QTest::newRow("letters") << u"abc"_s << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("sign only") << u"-"_s << 0.0;
    QTest::newRow("point only") << u"."_s << 0.0;
    QTest::newRow("blank inside") << u"1 2"_s << 1.0;
    // The exponent is not read: "1e5" stops at 'e' and gives 1.
    QTest::newRow("no exponent") << u"1e5"_s << 1.0;
    QTest::newRow("full-width digits are not digits") << u"２８"_s << 0.0;
    // Only '.' is a decimal point, so "3,5" stops at the comma.
    QTest::newRow("comma is no decimal point") << u"3,5"_s << 3.0;
}

void TestTextNumber::textToNumber()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    QCOMPARE(::textToNumber(text), number);
}

void TestTextNumber::textToInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("truncates down") << u"9.9"_s << 9;
    QTest::newRow("truncates toward zero") << u"-9.9"_s << -9;
    QTest::newRow("letters") << u"max"_s << 0;
    // 99999999999 is beyond int and clamps to its maximum, and the negative one clamps to its
    // minimum.
    QTest::newRow("clamped high") << u"99999999999"_s << std::numeric_limits<int>::max();
    QTest::newRow("clamped low") << u"-99999999999"_s << std::numeric_limits<int>::min();
    // 400 nines exceed even the double range and still clamp to int's maximum.
    QTest::newRow("huge") << QString(400, u'9') << std::numeric_limits<int>::max();
}

void TestTextNumber::textToInteger()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(::textToInteger(text), number);
}

void TestTextNumber::shortestDecimal_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 29.0 << u"29"_s;
    QTest::newRow("negative") << -1.0 << u"-1"_s;
    QTest::newRow("fraction") << 9.5 << u"9.5"_s;
    QTest::newRow("zero") << 0.0 << u"0"_s;
    QTest::newRow("negative zero") << -0.0 << u"0"_s;
    QTest::newRow("tenth") << 0.1 << u"0.1"_s;
    // As a double, 0.1 + 0.2 is 0.30000000000000004, yet the text is 0.3; 10.1 - 7 is likewise
    // 3.0999999999999996 and prints as 3.1.
    QTest::newRow("binary rounding left out") << 0.1 + 0.2 << u"0.3"_s;
    QTest::newRow("after subtractions") << 10.1 - 7 << u"3.1"_s;
    // A value that rounds to zero prints as "0" with no minus sign, as negative zero does.
    QTest::newRow("tiny negative is 0") << -1e-12 << u"0"_s;
    QTest::newRow("large, no exponent") << 900000.0 << u"900000"_s;
    // 1e21 is written out in full, all 22 digits.
    QTest::newRow("very large, no exponent") << 1e21 << u"1000000000000000000000"_s;
}

void TestTextNumber::shortestDecimal()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(::shortestDecimal(value), text);
}

QTEST_GUILESS_MAIN(TestTextNumber)
#include "tst_textnumber.moc"
