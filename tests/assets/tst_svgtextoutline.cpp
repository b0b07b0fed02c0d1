/*
 * Tests SvgTextOutline::outline, which takes SVG bytes and a QString pointer for a problem
 * message. Each data row builds one 200×40 SVG with a single centred white text element and varies
 * its extra attributes and its words. A row expecting an error checks that the message contains
 * the given piece and that the output is empty. Any other row expects no message. Its text must
 * come back as path elements that keep the fill and carry no font-family, except italic text,
 * which stays a text element.
 */
#include "SvgTextOutline.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The attributes are spliced raw into the opening text tag, so they must be well-formed attribute
// text; an empty string leaves only the fixed attributes, which is how the "no family" row is
// built. The words go in unescaped, so they must hold no markup characters.
QByteArray svgWithText(const QString &attributes, const QString &words)
{
    return (u"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"40\">"
            "<text x=\"100\" y=\"30\" text-anchor=\"middle\" font-size=\"24\" fill=\"#ffffff\" "_s
        + attributes + u">"_s + words + u"</text></svg>"_s)
        .toUtf8();
}

} // namespace

class TestSvgTextOutline : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void outlinesOnlyInTheFamilyAskedFor_data();
    void outlinesOnlyInTheFamilyAskedFor();
};

// The build's outlines never come from a face the system substitutes: a
// family that is not installed, or a character it lacks, fails the step.
void TestSvgTextOutline::outlinesOnlyInTheFamilyAskedFor_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("error"); // a piece of the message; empty: outlined

    QTest::newRow("installed family") << u"font-family=\"Noto Sans CJK SC\" font-weight=\"bold\""_s << u"随机出题"_s
                                      << QString();
    // A space and ASCII digits among the CJK words must still outline without a message.
    QTest::newRow("serif family, blank inside") << u"font-family=\"Noto Serif CJK SC\""_s << u"题库 10"_s << QString();
    QTest::newRow("family not installed")
        << u"font-family=\"No Such Family\""_s << u"随机出题"_s << u"\"No Such Family\" is not installed"_s;
    QTest::newRow("no family") << QString() << u"随机出题"_s << u"names no font-family"_s;
    // The emoji is not a glyph of the CJK family, and the message quotes the missing character.
    QTest::newRow("character the family lacks")
        << u"font-family=\"Noto Sans CJK SC\""_s << u"出题😀"_s << u"no glyph for \"😀\""_s;
    // Slanted words stay text, drawn by the renderer: nothing is outlined.
    QTest::newRow("slanted, not outlined")
        << u"font-family=\"No Such Family\" font-style=\"italic\""_s << u"题"_s << QString();
}

void TestSvgTextOutline::outlinesOnlyInTheFamilyAskedFor()
{
    QFETCH(QString, attributes);
    QFETCH(QString, words);
    QFETCH(QString, error);

    QString problem;
    const QByteArray outlined = SvgTextOutline::outline(svgWithText(attributes, words), &problem);
    // On an expected failure both the message and an empty output are required; the actual message
    // is printed if it lacks the piece.
    if (!error.isEmpty()) {
        QVERIFY2(problem.contains(error), qPrintable(problem));
        QVERIFY(outlined.isEmpty());
        return;
    }
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Only the italic row counts as slanted. For it the output must keep its text element and have
    // no path; every other passing row must be the reverse.
    const bool slanted = attributes.contains(u"italic"_s);
    QCOMPARE(outlined.contains("<path"), !slanted);
    QCOMPARE(outlined.contains("<text"), slanted);
    if (!slanted) {
        // The outlined paths keep the text's fill colour, and the font-family attribute no longer
        // appears anywhere.
        QVERIFY(outlined.contains("fill=\"#ffffff\""));
        QVERIFY(!outlined.contains("font-family"));
    }
}

// QTEST_MAIN rather than the guiless form, so this test runs with a GUI application object.
QTEST_MAIN(TestSvgTextOutline)
#include "tst_svgtextoutline.moc"
