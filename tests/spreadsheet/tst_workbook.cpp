// Reading worksheet 1 of each format into the grid's text, and every way a
// file can fail to be read.
#include "CellText.h"
#include "ColumnLetters.h"
#include "CsvReader.h"
#include "ImportPreview.h"
#include "NumberFormat.h"
#include "SheetImport.h"
#include "Workbook.h"
#include "ZipPackage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Folder of the fixture files, given to the build as a string macro; every fixture path below is
// this folder, a '/', and the file name.
const QString fixtures = QStringLiteral(QUIZHOST_FIXTURES);
// The seven titles of columns A to G, joined by tabs as the preview lays out a row; most expected
// previews begin with this line.
const QString header = u"题号\t题型\t题目\t答案\t限时\t分值\t是否抽过"_s;
// The same titles with the blanks inside columns C and D kept as the starts_b2 fixtures hold them,
// since the preview keeps a cell's spaces and does not trim them.
const QString standardHeader = u"题号\t题型\t题                   目\t答       案\t限时\t分值\t是否抽过"_s;

// Gives the grid's preview text, read as UTF-8, on success and the error message otherwise, so one
// QCOMPARE covers both outcomes and a refused import prints its reason as the mismatch.
QString previewOf(const QString &path)
{
    const SheetImport::Result result = SheetImport::importWorkbook(path);
    return result.ok() ? QString::fromUtf8(ImportPreview::toText(result.grid)) : result.error;
}

// Every row, the last one too, ends in '\n' to match the preview's layout; for example {"a", "b"}
// becomes "a\nb\n".
QString lines(const QStringList &rows)
{
    return rows.join(u'\n') + u'\n';
}

// Reads a fixture whole. A missing or unreadable fixture yields an empty array, which a refusal
// row built from it would then meet as an empty file.
QByteArray fixtureBytes(const QString &name)
{
    QFile file(fixtures + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Data-driven tests: each _data slot fills a table, and QTest runs the slot of the same name once
// for every row.
class TestWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryFormat_data();
    void readsEveryFormat();
    void refusesWithTheFileAndTheReason_data();
    void refusesWithTheFileAndTheReason();
    void refusesAFileOver50MB();
    void refusesAZipBomb();
    void csvFields_data();
    void csvFields();
    void numberText_data();
    void numberText();
    void formattedNumber_data();
    void formattedNumber();
    void columnLetters_data();
    void columnLetters();

private:
    // Holds the files that the refusal tests write. Every row writes into this one folder, so a
    // later row with the same file name replaces the earlier file, and the folder goes when the
    // test object does.
    QTemporaryDir m_dir;
};

void TestWorkbook::readsEveryFormat_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");

    // Expected preview of the basic fixture in all four formats: the header, then three questions
    // in worksheet order.
    const QString basic = lines({ header, u"1\t必答题\t中国的首都是哪里？\t北京\t30\t10\t0"_s,
        u"2\t抢答题\t一年有几个季节？\t四个\t20\t10\t1"_s, u"3\t风险题\t水的化学式是什么？\tH2O\t60\t30\t0"_s });
    // Fifteen titles 列1 to 列15, one for each column of the dates fixtures.
    QStringList dateTitles;
    for (int i = 1; i <= 15; ++i)
        dateTitles << u"列"_s + QString::number(i);
    // Both dates and dates1904 expect this single row, so the same cells must read alike whichever
    // date system the workbook declares.
    const QString datesRow = lines({ dateTitles.join(u'\t'),
        u"1949-10-01\t1949-10-01\t2024-03-01 08:30:00\t08:30:00\t08:30:05\t20:30:00\t1949-10-01\t1949-10-01"
        u"\t2024-03-01 08:30:00\t50%\t12.50%\t20\t00:05:30\t1234.5\t0.0015"_s });
    // Nineteen titles H to Z, each after a tab. With the seven header columns they fill 26
    // columns, so the trailing 备注 lands in column 27 (AA). In that row, 7 cells plus 19 tabs of
    // blanks put 额外的说明 in column 27 as well.
    const QString letters = u"\tH\tI\tJ\tK\tL\tM\tN\tO\tP\tQ\tR\tS\tT\tU\tV\tW\tX\tY\tZ"_s;
    // A case pairs a fixture's base name and its expected preview with the extensions that fixture
    // exists in; each extension becomes one test row.
    const struct
    {
        const char *name;
        QString expected;
        QStringList formats;
    } cases[] = {
        // Titles from the header, the rows in worksheet order.
        { "basic", basic, { u"xls"_s, u"xlsx"_s, u"ods"_s, u"csv"_s } },
        // As openpyxl (and pandas) write it: the parts named from the package root.
        { "root_paths", basic, { u"xlsx"_s } },
        // Column A with only its header: the rows keep their own numbers.
        { "numbers_empty",
            lines({ header, u"1\t必答题\t问题一\t答案一\t30\t10\t0"_s, u"2\t抢答题\t问题二\t答案二\t30\t10\t0"_s,
                u"3\t风险题\t问题三\t答案三\t30\t20\t0"_s }),
            { u"xls"_s, u"xlsx"_s, u"ods"_s, u"csv"_s } },
        // A used range from B2 is read from A1: no row or column lost.
        { "starts_b2",
            lines({ standardHeader, u"1\t必答题\t问题一\t答案一\t30\t10\t0"_s,
                u"2\t抢答题\t问题二\t答案二\t30\t10\t0"_s, u"3\t风险题\t问题三\t答案三\t30\t30\t1"_s }),
            { u"xls"_s, u"xlsx"_s, u"ods"_s, u"csv"_s } },
        // Without column G the grid keeps its seven columns, questions get "0".
        { "only_a_to_f",
            lines({ u"题号\t题型\t题目\t答案\t限时\t分值\t是否抽过"_s, u"1\t必答题\t问题一\t答案一\t30\t10\t0"_s,
                u"2\t风险题\t问题二\t答案二\t45\t20\t0"_s }),
            { u"xls"_s, u"xlsx"_s, u"ods"_s, u"csv"_s } },
        // Numbers as a spreadsheet shows them: 20 is "20", never "20.0".
        { "numbers", lines({ header + u"\tH\tI\tJ"_s, u"1\t风险题\t问题一\t答案一\t45\t20\t0\t2.5\t-7\t0.1"_s }),
            { u"xls"_s, u"xlsx"_s, u"ods"_s, u"csv"_s } },
        // Column 27 comes from AA.
        { "column27",
            lines({ header + letters + u"\t备注"_s,
                u"1\t必答题\t问题一\t答案一\t30\t10\t0"_s + QString(19, u'\t') + u"\t额外的说明"_s }),
            { u"xls"_s, u"xlsx"_s, u"ods"_s, u"csv"_s } },
        // Line breaks, quotes and commas inside cells.
        { "multiline", lines({ header, u"1\t必答题\t第一行\\n第二行\t他说：\"你好，世界\"\t30\t10\t0"_s }),
            { u"xls"_s, u"xlsx"_s, u"ods"_s, u"csv"_s } },
        // A formula shows its cached result.
        { "formula", lines({ header, u"1\t风险题\t问题一\t答案一\t30\t20\t0"_s }), { u"xlsx"_s, u"ods"_s } },
        // Rich text as its plain text, its paragraphs as lines.
        { "richtext", lines({ header, u"1\t必答题\t普通加粗 和换行\\n第二行\t答案一\t30\t10\t0"_s }),
            { u"xlsx"_s, u"ods"_s } },
        // As an office suite saves it: a formula of each result type, blanks
        // kept, dates, times and percentages as shown; paragraphs in column A
        // and after a formula, a merged cell, a note left out, rich text.
        { "office_types",
            lines({ header + u"\tH\tI\tJ\tK\tL\tM\tN\tO\tP"_s,
                u"1\t风险题\t  前后空格  \t1949-10-01\t30\t20\t0\tTRUE\t#DIV/0!\t50%\t12.50%\t08:30:00"
                u"\t2024-03-01 08:30:00\t1949-10-01\t2024-03-01\t2"_s,
                u"第一段\\n第二段\t2\t甲\\n乙\t合并\t\tab\txy\t有批注\t普通加粗\t\t\t\t\t\t\t"_s,
                u"4\t重复\t同一行\t\t\t\t0\t\t\t\t\t\t\t\t\t"_s, u"4\t重复\t同一行\t\t\t\t0\t\t\t\t\t\t\t\t\t"_s,
                u"4\t重复\t同一行\t\t\t\t0\t\t\t\t\t\t\t\t\t"_s }),
            { u"xls"_s, u"xlsx"_s, u"ods"_s } },
        // Streaming writers: every text an inline string, some cells without references.
        { "inline_strings",
            lines({ header, u"1\t必答题\t  前后空格  \t北京\t30\t10\t0"_s,
                u"2\t抢答题\t一年有几个季节？\t四个\t20\t10\t0"_s }),
            { u"xlsx"_s } },
        // A styles part named but missing: the numbers in the general format.
        { "styles_missing", lines({ header, u"1\t必答题\t问题一\t答案一\t30\t10\t0"_s }), { u"xlsx"_s } },
        // Each date, time and percentage format, in both date systems.
        { "dates", datesRow, { u"xlsx"_s } },
        { "dates1904", datesRow, { u"xlsx"_s } },
        // Repeated rows and columns, the last row repeated to the sheet's end;
        // tabs, blanks and line breaks inside a paragraph.
        { "repeats",
            lines({ header, u"1\t必答题\ta\\tb   c\tx\\ny\t30\t30\t0"_s, u"1\t必答题\ta\\tb   c\tx\\ny\t30\t30\t0"_s }),
            { u"ods"_s } },
        // Chinese CSV as spreadsheet programs write it.
        { "basic_bom", basic, { u"csv"_s } },
        { "basic_gb18030", basic, { u"csv"_s } },
    };
    // Expands each case into one row per format; basic, for example, gives four rows: basic.xls,
    // basic.xlsx, basic.ods and basic.csv.
    for (const auto &c : cases) {
        for (const QString &format : c.formats) {
            const QString file = QString::fromLatin1(c.name) + u'.' + format;
            // The row is named by the file, so a failure names both the fixture and its format.
            QTest::newRow(qPrintable(file)) << file << c.expected;
        }
    }
}

void TestWorkbook::readsEveryFormat()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    // Compares the whole preview at once, so a lost row, an extra column or a stray ".0" all fail
    // the same comparison.
    QCOMPARE(previewOf(fixtures + u'/' + file), expected);
}

// Each row gives the file name to write, its bytes, and a fragment that the error message must
// contain.
void TestWorkbook::refusesWithTheFileAndTheReason_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // Real fixtures, cut short or padded below, so that each broken file begins exactly as a good
    // one does.
    const QByteArray xlsx = fixtureBytes(u"basic.xlsx"_s);
    const QByteArray xls = fixtureBytes(u"basic.xls"_s);
    const QByteArray ods = fixtureBytes(u"basic.ods"_s);
    QTest::newRow("empty file") << u"空.xlsx"_s << QByteArray() << u"文件是空的"_s;
    // The first half of a zip keeps its local headers but loses the central directory at the end
    // of the file.
    QTest::newRow("truncated xlsx") << u"半个.xlsx"_s << xlsx.left(xlsx.size() / 2) << u"文件已损坏"_s;
    QTest::newRow("truncated ods") << u"半个.ods"_s << ods.left(ods.size() / 2) << u"文件已损坏"_s;
    QTest::newRow("truncated xls") << u"半个.xls"_s << xls.left(xls.size() / 2) << u"文件已损坏"_s;
    // A genuine 512-byte compound-file header followed by 4096 filler bytes: it opens as that
    // container, but no sector in it makes sense.
    QTest::newRow("xls header, garbage") << u"乱码.xls"_s << xls.left(512) + QByteArray(4096, '\x5a')
                                         << u"文件已损坏"_s;
    // A password-protected .xlsx is an OLE container holding an "EncryptedPackage" stream.
    const QString stream = u"EncryptedPackage"_s;
    // The stream name is appended in UTF-16 bytes, the way compound files store directory names.
    // Under an .xlsx name the import must recognise such a file and report a password, not damage.
    QTest::newRow("password-protected xlsx") << u"加密.xlsx"_s
                                             << xls.left(512) + QByteArray(2048, '\0')
            + QByteArray(reinterpret_cast<const char *>(stream.utf16()), stream.size() * 2)
                                             << u"设有密码"_s;
    // This reason comes from the XML layer, so its text is in English.
    QTest::newRow("entity expansion") << u"实体.xlsx"_s << fixtureBytes(u"refuse_entities.xlsx"_s)
                                      << u"entity expansion limit"_s;
    QTest::newRow("sheet part missing") << u"缺表.xlsx"_s << fixtureBytes(u"refuse_missing_sheet.xlsx"_s)
                                        << u"找不到第一个工作表的内容"_s;
    // Begins with a zip local-file signature but is no zip, so it counts as damaged rather than as
    // something that is not a spreadsheet.
    QTest::newRow("not a zip named .ods") << u"乱码.ods"_s << "PK\x03\x04garbage"_ba << u"文件已损坏"_s;
    // The header sector alone: a compound file that holds no worksheet.
    QTest::newRow("xls without a worksheet") << u"空壳.xls"_s << xls.left(512) << u"文件已损坏"_s;
    // Plain CSV text named .xls is refused as not an importable spreadsheet, so the extension
    // alone does not make a file one.
    QTest::newRow("text named .xls") << u"文本.xls"_s << "题型,题目\n"_ba << u"不是可以导入的表格文件"_s;
    // The length of 16 is given explicitly because the PNG signature contains NUL bytes, which
    // would otherwise end the string early.
    QTest::newRow("picture named .csv") << u"图片.csv"_s << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                        << u"不是文本文件"_s;
    // 0x81 0x30 begins a four-byte GB18030 sequence and 0xFF breaks it; 0xFF is also invalid
    // anywhere in UTF-8.
    QTest::newRow("neither UTF-8 nor GB18030") << u"乱码.csv"_s << "\x81\x30\xff,abc\n"_ba << u"编码无法识别"_s;
    // The file ends on the first two bytes of a three-byte UTF-8 sequence.
    QTest::newRow("UTF-8 cut off inside its last character")
        << u"截断.csv"_s << QByteArray("题型,答案\n必答题,北京\xe4\xba") << u"在一个字的中间结束"_s;
    // A header row and nothing under it has no questions to import.
    QTest::newRow("header only") << u"表头.csv"_s << "题号,题型,题目\n"_ba << u"没有题目"_s;
    // Only commas and line ends, so every cell is blank.
    QTest::newRow("blank cells only") << u"空表.csv"_s << ",,,\n,,\n"_ba << u"工作表是空的"_s;
    // "x", then 1,000,000 line breaks, then "y" makes 1,000,001 one-column rows: one cell over the
    // limit.
    QTest::newRow("a million cells and one")
        << u"大.csv"_s << QByteArray("x") + QByteArray(1'000'000, '\n') + "y" << u"超过 1,000,000 个单元格"_s;
    // 255 commas and x give a first row 256 columns wide; the 4001 line breaks then leave 4002
    // rows. 256 × 4002 = 1,024,512 is refused, although only 4,257 fields are present, so the
    // limit counts rows times the widest row.
    QTest::newRow("too wide for the cell limit")
        << u"宽.csv"_s << QByteArray(255, ',') + "x\n" + QByteArray(4000, '\n') + "y" << u"超过 1,000,000 个单元格"_s;
}

void TestWorkbook::refusesWithTheFileAndTheReason()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // The file is written under the row's own name, which lets the check below find that exact
    // path in the message.
    const QString path = m_dir.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const SheetImport::Result result = SheetImport::importWorkbook(path);
    QVERIFY(!result.ok());
    // A refused file leaves no partial rows in the grid.
    QVERIFY(result.grid.rows.isEmpty());
    // Every refusal begins with the same prefix, which quotes the full path in Chinese quotation
    // marks, and the reason follows after the colon.
    QVERIFY2(result.error.startsWith(u"无法导入文件“"_s + path + u"”："_s), qPrintable(result.error));
    QVERIFY2(result.error.contains(reason), qPrintable(result.error));
}

// Refused by its size alone, before any reader sees it.
void TestWorkbook::refusesAFileOver50MB()
{
    // The file is an ordinary .xlsx followed by zeros, so only a size check can refuse it.
    const QString path = m_dir.filePath(u"大.xlsx"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fixtureBytes(u"basic.xlsx"_s));
    // 50 × 1024 × 1024 = 52,428,800 bytes; this file is one byte more, the smallest size the
    // import refuses.
    QVERIFY(file.resize(50LL * 1024 * 1024 + 1)); // sparse: costs no disk
    file.close();
    const SheetImport::Result result = SheetImport::importWorkbook(path);
    QVERIFY(!result.ok());
    QVERIFY2(result.error.contains(u"超过 50 MB"_s), qPrintable(result.error));
}

// Inflated bytes are counted as they come: the package's own sizes are not
// asked. The limit is lowered so as not to inflate half a gigabyte here.
void TestWorkbook::refusesAZipBomb()
{
    // The limit is shared by the whole process. It is set back with 0 straight after the import
    // and before any check, so a failing QVERIFY cannot return with the limit still lowered for
    // other tests.
    ZipPackage::setUnpackedLimit(1024 * 1024);
    const SheetImport::Result result = SheetImport::importWorkbook(fixtures + u"/refuse_zip_bomb.xlsx"_s);
    ZipPackage::setUnpackedLimit(0);
    QVERIFY(!result.ok());
    // The message names the lowered limit: 1024 × 1024 bytes is shown as 1 MB.
    QVERIFY2(result.error.contains(u"解压后超过 1 MB"_s), qPrintable(result.error));
}

// These rows call the CSV parser directly on bytes, with no file and no preview in between.
void TestWorkbook::csvFields_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QList<QStringList>>("rows");

    // Inside quotes a comma is text and a doubled quote stands for one quote.
    QTest::newRow("quoted comma and quote")
        << "a,\"b,c\",\"say \"\"hi\"\"\"\n"_ba << QList<QStringList> { { u"a"_s, u"b,c"_s, u"say \"hi\""_s } };
    // CRLF and LF inside a quoted cell both become \n, and a CRLF outside quotes ends the row.
    QTest::newRow("line breaks in a cell become \\n")
        << "\"one\r\ntwo\",\"three\nfour\"\r\nx\r\n"_ba
        << QList<QStringList> { { u"one\ntwo"_s, u"three\nfour"_s }, { u"x"_s } };
    // A lone CR ends a row just as LF does.
    QTest::newRow("old Mac line ends") << "a,b\rc\r"_ba << QList<QStringList> { { u"a"_s, u"b"_s }, { u"c"_s } };
    // A blank line is a row holding one empty cell, and a last line without a line end is still a
    // row.
    QTest::newRow("empty lines keep their rows")
        << "a\n\nb"_ba << QList<QStringList> { { u"a"_s }, { QString() }, { u"b"_s } };
    // With no closing quote, the field takes in everything up to the end of the input, line breaks
    // included.
    QTest::newRow("unclosed quote runs to the end") << "a,\"b\nc"_ba << QList<QStringList> { { u"a"_s, u"b\nc"_s } };
    // Text after a closing quote is joined onto the same field: "ab" followed by cd gives abcd.
    QTest::newRow("text after a closing quote is kept")
        << "\"ab\"cd,e"_ba << QList<QStringList> { { u"abcd"_s, u"e"_s } };
    // The explicit lengths here and in the next row are needed because UTF-16 text is full of NUL
    // bytes. In the next row the tab-separated form applies, so the comma stays inside "a,b" and
    // the quoted tab stays inside "x\t".
    QTest::newRow("UTF-16 with its mark") << QByteArray("\xff\xfe"
                                                        "a\0,\0\x2d\x4e\n\0",
        10) << QList<QStringList> { { u"a"_s, u"中"_s } };
    // "Unicode text" of the spreadsheet programs: UTF-16 with its mark, tab-separated.
    QTest::newRow("UTF-16 tab-separated") << QByteArray("\xff\xfe"
                                                        "a\0,\0b\0\t\0\x2d\x4e\n\0\"\0x\0\t\0\"\0\t\0y\0",
        26) << QList<QStringList> { { u"a,b"_s, u"中"_s }, { u"x\t"_s, u"y"_s } };
    // A tab in the first line makes the whole input tab-separated, so its commas become ordinary
    // text.
    QTest::newRow("a tab in the first line makes it tab-separated")
        << "a,b\tc\nd\te,f\n"_ba << QList<QStringList> { { u"a,b"_s, u"c"_s }, { u"d"_s, u"e,f"_s } };
    // A tab inside quotes does not count, so commas stay the separator and the later tab is
    // ordinary text.
    QTest::newRow("a quoted tab in the first line keeps commas")
        << "\"a\tb\",c\nd\te,f\n"_ba << QList<QStringList> { { u"a\tb"_s, u"c"_s }, { u"d\te"_s, u"f"_s } };
}

void TestWorkbook::csvFields()
{
    QFETCH(QByteArray, csv);
    QFETCH(QList<QStringList>, rows);
    const SheetRead read = CsvReader::parse(csv);
    QVERIFY2(read.ok(), qPrintable(read.error));
    // The row count must match exactly, but cells beyond each expected row's length are not
    // compared.
    QCOMPARE(read.cells.rowCount(), rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c)
            QCOMPARE(read.cells.cell(r, c), rows.at(r).at(c));
    }
}

// CellText::number writes whole values without ".0", shows -0 as 0, writes exponents with a sign
// and at least two digits, and shows NaN as #NUM!.
void TestWorkbook::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 30.0 << u"30"_s;
    QTest::newRow("negative whole") << -7.0 << u"-7"_s;
    QTest::newRow("negative zero") << -0.0 << u"0"_s;
    QTest::newRow("half") << 2.5 << u"2.5"_s;
    // The shortest text that reads back as the same double, not the 15 digits a spreadsheet would
    // show.
    QTest::newRow("binary fraction noise") << 0.1 + 0.2 << u"0.30000000000000004"_s;
    QTest::newRow("tenth") << 0.1 << u"0.1"_s;
    QTest::newRow("big whole") << 123456789012.0 << u"123456789012"_s;
    // The exponent form is taken for very large and very small values, while 123456789012 above
    // still prints in full.
    QTest::newRow("huge") << 1e20 << u"1E+20"_s;
    QTest::newRow("tiny") << 1e-9 << u"1E-09"_s;
    QTest::newRow("not a number") << std::nan("") << u"#NUM!"_s;
}

void TestWorkbook::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(CellText::number(value), text);
}

// Each row gives a number-format code, a serial value, the workbook's date system, and the text
// expected.
void TestWorkbook::formattedNumber_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("dates1904");
    QTest::addColumn<QString>("text");
    QTest::newRow("general") << u"General"_s << 30.0 << false << u"30"_s;
    // The E of an exponent is not taken as a date letter, and a non-date code falls back to the
    // plain number text.
    QTest::newRow("scientific is no date") << u"0.00E+00"_s << 0.0015 << false << u"0.0015"_s;
    // Colour and thousands separators do not change the text: -2.5 stays -2.5.
    QTest::newRow("colour and thousands") << u"[Red]#,##0.00"_s << -2.5 << false << u"-2.5"_s;
    // Letters inside quotes are literal text, so the d and y of " days" do not make this a date.
    QTest::newRow("quoted letters are no date") << u"0\" days\""_s << 3.0 << false << u"3"_s;
    // Serial 18172 in the 1900 system is 1949-10-01. Dates come out as yyyy-mm-dd whatever layout
    // the code asks for.
    QTest::newRow("date") << u"yyyy\"年\"m\"月\"d\"日\""_s << 18172.0 << false << u"1949-10-01"_s;
    // 0.75 of a day is 18:00, but a code without time letters drops it.
    QTest::newRow("date hides its time") << u"d-mmm-yy"_s << 18172.75 << false << u"1949-10-01"_s;
    // 0.354166… × 24 = 8.5 hours, giving 08:30:00; seconds are shown even though the code has
    // none.
    QTest::newRow("date and time") << u"yyyy-mm-dd hh:mm"_s << 45352.354166666664 << false << u"2024-03-01 08:30:00"_s;
    // A whole serial under a date-and-time code shows the date alone.
    QTest::newRow("date and time at midnight") << u"m/d/yy h:mm"_s << 45352.0 << false << u"2024-03-01"_s;
    // 0.003819444 × 86400 is 330 seconds, which is 5 minutes 30.
    QTest::newRow("minutes and seconds") << u"mm:ss"_s << 0.003819444444444 << false << u"00:05:30"_s;
    // [h] counts elapsed hours: 1.5 days is 36 hours, not 12:00.
    QTest::newRow("elapsed hours past a day") << u"[h]:mm:ss"_s << 1.5 << false << u"36:00:00"_s;
    // The 1900 system counts a 29 February 1900 that never existed as serial 60, so 59 is 28
    // February and 61 is 1 March.
    QTest::newRow("before 29 February 1900") << u"yyyy-mm-dd"_s << 59.0 << false << u"1900-02-28"_s;
    QTest::newRow("after 29 February 1900") << u"yyyy-mm-dd"_s << 61.0 << false << u"1900-03-01"_s;
    // The 1904 system counts from 1904, 1462 days later: 16710 + 1462 = 18172, the same day as in
    // the "date" row.
    QTest::newRow("1904 system") << u"yyyy-mm-dd"_s << 16710.0 << true << u"1949-10-01"_s;
    // A negative serial is no date and is shown as a plain number.
    QTest::newRow("negative date stays a number") << u"yyyy-mm-dd"_s << -1.0 << false << u"-1"_s;
    QTest::newRow("percentage") << u"0%"_s << 0.5 << false << u"50%"_s;
    // 0.125 with two decimals in the code gives 12.50%, trailing zero kept.
    QTest::newRow("percentage with decimals") << u"0.00%"_s << 0.125 << false << u"12.50%"_s;
}

void TestWorkbook::formattedNumber()
{
    QFETCH(QString, code);
    QFETCH(double, value);
    QFETCH(bool, dates1904);
    QFETCH(QString, text);
    QCOMPARE(NumberFormat::fromCode(code).text(value, dates1904), text);
}

// Column numbers start at 1 and use letters A–Z with no zero digit, so 26 is Z and 27 is AA.
void TestWorkbook::columnLetters_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("letters");
    QTest::newRow("1") << 1 << u"A"_s;
    QTest::newRow("26") << 26 << u"Z"_s;
    QTest::newRow("27") << 27 << u"AA"_s;
    QTest::newRow("52") << 52 << u"AZ"_s;
    QTest::newRow("53") << 53 << u"BA"_s;
    QTest::newRow("256") << 256 << u"IV"_s;
    QTest::newRow("702") << 702 << u"ZZ"_s;
    QTest::newRow("703") << 703 << u"AAA"_s;
    // 16384 (XFD) is the last column an .xlsx sheet can have.
    QTest::newRow("16384") << 16384 << u"XFD"_s;
}

void TestWorkbook::columnLetters()
{
    QFETCH(int, column);
    QFETCH(QString, letters);
    // Here the bare name would mean this test slot, so :: selects the free function.
    QCOMPARE(::columnLetters(column), letters);
    QCOMPARE(columnNumber(letters), column);
    // Lowercase letters must give the same column number.
    QCOMPARE(columnNumber(letters.toLower()), column);
}

QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
