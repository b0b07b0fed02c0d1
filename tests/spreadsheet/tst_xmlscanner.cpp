// The XML scanner under the .xlsx and .ods readers: what it makes of text,
// references and markup, where it refuses, and tokens that straddle its reads.
#include "XmlScanner.h"

#include <QBuffer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Start elements as "<name x=value", text as "'text'", ends as ">", and the
// error last, prefixed with "!".
QString trace(const QByteArray &document)
{
    // The scanner reads from a device in pieces, so each document is handed over through a buffer
    // rather than as bytes.
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    XmlScanner xml(&buffer);
    QString events;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case XmlScanner::Token::StartElement:
            events += u'<' + utf8Text(xml.name());
            // An absent attribute and an empty one look the same here, so the trace shows x only
            // when it has a value.
            if (!xml.attribute("x").empty())
                events += u" x="_s + utf8Text(xml.attribute("x"));
            break;
        case XmlScanner::Token::EndElement:
            events += u'>';
            break;
        case XmlScanner::Token::Characters:
            events += u'\'' + utf8Text(xml.text()) + u'\'';
            break;
        // Declarations, comments, instructions and document types leave no mark in the trace.
        default:
            break;
        }
    }
    // The loop ends because atEnd turns true on an error, and the message is then appended once
    // after every event read before it.
    if (xml.hasError())
        events += u'!' + xml.errorString();
    return events;
}

QByteArray bytes(std::string_view view)
{
    // Turns the scanner's string_view into a QByteArray so it can be compared with byte literals.
    return QByteArray(view.data(), static_cast<qsizetype>(view.size()));
}

} // namespace

class TestXmlScanner : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void resolvesNamespaces();
    void readsAcrossItsBuffer();
    void countsLinesAcrossItsBuffer();
};

void TestXmlScanner::reads_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("events");

    // Named, hexadecimal and decimal references are decoded both in attribute values and in text.
    QTest::newRow("references") << "<a x=\"&lt;&#x41;&#66;\">&amp;&quot;&apos;&gt;&#x4E2D;&#25991;</a>"_ba
                                << u"<a x=<AB'&\"'>中文'>"_s;
    // In a value, a tab and a CRLF each become one space while a &#10; stays a line break; in
    // text, CRLF and a lone CR both become \n.
    QTest::newRow("line ends and blanks in values")
        << "<a x=\"1\t2\r\n3&#10;4\">x\r\ny\rz</a>"_ba << u"<a x=1 2 3\n4'x\ny\nz'>"_s;
    // CDATA comes out raw, with its &amp; undecoded, as a Characters token of its own before the
    // text that follows.
    QTest::newRow("CDATA as it is") << "<a><![CDATA[<b>&amp;]]>c</a>"_ba << u"<a'<b>&amp;''c'>"_s;
    // The prolog, the internal subset, comments and instructions give no events at all.
    QTest::newRow("declaration, comment, instruction, document type")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ELEMENT a ANY>]>\n<!-- c -->"
           "<a><?pi x?><!-- <b> --></a>\n"_ba
        << u"<a>"_s;
    // An empty-element tag gives a start followed at once by an end.
    QTest::newRow("empty elements") << "<a><b x='1'/><c/></a>"_ba << u"<a<b x=1><c>>"_s;
    QTest::newRow("'>' inside a value") << "<a x=\"1>2\">t</a>"_ba << u"<a x=1>2't'>"_s;
    // The UTF-8 mark is skipped and does not appear as text.
    QTest::newRow("UTF-8 byte order mark") << "\xEF\xBB\xBF<a>中</a>"_ba << u"<a'中'>"_s;
    const QString utf16 = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a x=\"题\">文字</a>"_s;
    // A UTF-16 document marked with FF FE is read, and its names and text come back as UTF-8.
    QTest::newRow("UTF-16 with its mark")
        << "\xFF\xFE"_ba + QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2)
        << u"<a x=题'文字'>"_s;
}

void TestXmlScanner::reads()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, events);
    QCOMPARE(trace(document), events);
}

void TestXmlScanner::refuses_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("reason");

    QTest::newRow("crossed tags") << "<a><b></a></b>"_ba << u"不配对"_s;
    QTest::newRow("cut off") << "<a><b>text"_ba << u"没有写完"_s;
    QTest::newRow("nothing") << "  "_ba << u"XML 是空的"_s;
    QTest::newRow("unknown entity") << "<a>&nbsp;</a>"_ba << u"未知的实体或字符 &nbsp;"_s;
    QTest::newRow("character zero") << "<a>&#0;</a>"_ba << u"&#0;"_s;
    QTest::newRow("ampersand alone") << "<a>AT&T</a>"_ba << u"缺少“;”"_s;
    QTest::newRow("declared entities") << "<!DOCTYPE a [<!ENTITY b \"bbbbbbbbbb\"><!ENTITY c \"&b;&b;\">]><a>&c;</a>"_ba
                                       << u"entity expansion limit"_s;
    QTest::newRow("second root") << "<a/><b/>"_ba << u"根元素之后还有元素"_s;
    QTest::newRow("text after the root") << "<a/>x<!-- -->"_ba << u"根元素之后还有内容"_s;
    QTest::newRow("'<' in a value") << "<a x=\"<\"/>"_ba << u"属性值中有“<”"_s;
    QTest::newRow("value without quotes") << "<a x=1/>"_ba << u"缺少引号"_s;
    QTest::newRow("end without start") << "</a>"_ba << u"多余的结束标签"_s;
    QTest::newRow("too deep") << QByteArray("<a>").repeated(1001) << u"超过 1000 层"_s;
}

void TestXmlScanner::refuses()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, reason);
    const QString events = trace(document);
    const qsizetype error = events.indexOf(u'!');
    // Only the part from '!' onwards is searched, so a reason that happens to appear in the
    // document's own text cannot pass the check.
    QVERIFY2(error >= 0 && events.sliced(error).contains(reason), qPrintable(events));
}

void TestXmlScanner::resolvesNamespaces()
{
    QBuffer buffer;
    buffer.setData("<r xmlns='urn:d' xmlns:o='urn:o' xmlns:x='urn:other'>"
                   "<o:c o:t='float' t='plain' x:t='other'><i xmlns:o='urn:inner' o:t='inner'/></o:c></r>"_ba);
    buffer.open(QIODevice::ReadOnly);
    XmlScanner xml(&buffer);
    QCOMPARE(xml.readNext(), XmlScanner::Token::StartElement);
    QCOMPARE(bytes(xml.namespaceUri()), "urn:d"_ba);
    QVERIFY(xml.attribute("x").empty()); // a declaration is no attribute
    QCOMPARE(xml.readNext(), XmlScanner::Token::StartElement);
    QCOMPARE(bytes(xml.name()), "c"_ba);
    QCOMPARE(bytes(xml.namespaceUri()), "urn:o"_ba);
    // A prefixed attribute is found by its namespace URI and local name, not by its prefix.
    QCOMPARE(bytes(xml.attribute("urn:o", "t")), "float"_ba);
    QCOMPARE(bytes(xml.attribute("urn:other", "t")), "other"_ba);
    QVERIFY(!xml.hasAttribute("urn:d", "t")); // an attribute without prefix has no namespace
    // anyAttributeIs matches the local name in any namespace; here only x:t holds "other".
    QVERIFY(xml.anyAttributeIs("t", "other"));
    QCOMPARE(xml.readNext(), XmlScanner::Token::StartElement);
    // The inner declaration of o hides the outer one inside i, so o:t there belongs to urn:inner.
    QCOMPARE(bytes(xml.attribute("urn:inner", "t")), "inner"_ba);
    QVERIFY(xml.attribute("urn:o", "t").empty());
    QCOMPARE(xml.readNext(), XmlScanner::Token::EndElement);
    QCOMPARE(xml.readNext(), XmlScanner::Token::EndElement);
    QCOMPARE(bytes(xml.namespaceUri()), "urn:o"_ba); // the inner declaration has gone out of scope
}

// Far more than one read of the buffer: every tag, value and reference that
// straddles a read comes out whole, and so does one text longer than a read.
void TestXmlScanner::readsAcrossItsBuffer()
{
    // 40,000 cells make about 1.6 MB of markup, far more than one read, so tags, values and
    // references fall across read boundaries many times.
    constexpr int cells = 40'000;
    QByteArray document = "<sheet>";
    for (int i = 0; i < cells; ++i)
        document += "<c r=\"A" + QByteArray::number(i) + "\" x=\"&quot;" + QByteArray::number(i) + "\">甲&amp;"
            + QByteArray::number(i) + "</c>";
    const QByteArray longText(700 * 1024, 'z');
    document += "<long>" + longText + "</long></sheet>";

    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    XmlScanner xml(&buffer);
    int read = 0;
    QVERIFY(xml.readNext() == XmlScanner::Token::StartElement);
    // elementText reads through </c>, so the next readNext lands on the following start tag; the
    // loop stops at the first element not named c, which is <long>.
    while (xml.readNext() == XmlScanner::Token::StartElement && xml.name() == "c") {
        const QByteArray number = QByteArray::number(read);
        QCOMPARE(bytes(xml.attribute("r")), "A" + number);
        QCOMPARE(bytes(xml.attribute("x")), "\"" + number);
        // elementText returns the decoded text as a QString, the reference turned into &.
        QCOMPARE(xml.elementText(), u"甲&"_s + QString::fromLatin1(number));
        ++read;
    }
    QCOMPARE(read, cells);
    QCOMPARE(bytes(xml.name()), "long"_ba);
    // The text is pure ASCII, so its QString length equals its 700 × 1024 bytes.
    QCOMPARE(xml.elementText().size(), longText.size());
    QCOMPARE(xml.readNext(), XmlScanner::Token::EndElement);
    QCOMPARE(xml.readNext(), XmlScanner::Token::EndDocument);
    QVERIFY(!xml.hasError());
}

void TestXmlScanner::countsLinesAcrossItsBuffer()
{
    QByteArray document = "<a>\n";
    for (int i = 0; i < 100'000; ++i)
        document += "<b>line</b>\n";
    // </b> closes the open <c>, so the error falls on the last line.
    document += "<c></b></a>";
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    XmlScanner xml(&buffer);
    while (!xml.atEnd())
        xml.readNext();
    QVERIFY(xml.hasError());
    QCOMPARE(xml.lineNumber(), 100'002);
}

QTEST_GUILESS_MAIN(TestXmlScanner)

#include "tst_xmlscanner.moc"
