/*
 * Checks the results export on one fixed contest: the ranking with shared places, the exact CSV
 * bytes, the xlsx workbook read back by Python with openpyxl, and the PDF examined with pdfinfo,
 * pdfimages and pdftotext. ResultsFixture writes a four-team roster at 100, several clicks, an
 * undo and one draw through ContestRecord and ContestRecordWrites, so every format is built from
 * the same record. run() starts a tool, waits up to 60 seconds and returns its stdout and stderr
 * together. The remaining cases cover replacing an existing file or a link, and targets that
 * cannot be written.
 */
#include "ContestRecord.h"
#include "DbConnection.h"
#include "ResultsData.h"
#include "ResultsExport.h"
#include "ResultsPdf.h"
#include "Standings.h"
#include "TempContest.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A contest of four teams, 乙 and 丙 tied, with clicks and an undo in the
// record and one draw.
struct ResultsFixture
{
    ResultsFixture()
    {
        connection.open(contest.databasePath());
        // The fourth name holds a comma and double quotes, to test CSV quoting.
        ContestRecordWrites::replaceRoster(connection, { u"甲"_s, u"乙"_s, u"丙"_s, u"丁,\"队\""_s }, 100);
        ContestRecord record(connection);
        const QList<ScoreRow> rows = contest.scores();
        record.changeScore(rows.at(0).id, 10);
        record.changeScore(rows.at(1).id, -10);
        record.changeScore(rows.at(2).id, -10);
        record.changeScore(rows.at(3).id, -10);
        // The undo takes back 丁's first -10; two more make 100 - 10 - 10 = 80. Final scores: 甲
        // 110, 乙 90, 丙 90, 丁 80.
        record.undo();
        record.changeScore(rows.at(3).id, -10);
        record.changeScore(rows.at(3).id, -10);
        // One draw whose two numbers are both 7; the workbook test finds it on the draw sheet.
        ContestRecordWrites::recordDraw(connection, { 7, 7, u"风险题"_s, u"20"_s, u"长江有多长？"_s, u"约6300公里"_s });
    }

    QString target(const QString &name) const { return contest.filePath(name); }

    TempContest contest;
    DbConnection connection;
};

// status is set only when the process finished within 60 seconds; stdout and stderr come back
// joined.
QString run(const QString &program, const QStringList &arguments, int *status = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return u"(did not finish)"_s;
    if (status)
        *status = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

} // namespace

class TestResults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void equalScoresSharePlaces_data();
    void equalScoresSharePlaces();
    void csvHoldsTheStandings();
    void workbookReadsBack();
    void pdfIsOnePrintablePage();
    void pdfTextCopiesAsWritten();
    void existingFileIsReplacedWhole();
    void linkIsReplacedNotWrittenThrough_data();
    void linkIsReplacedNotWrittenThrough();
    void unwritableTargetSaysWhy_data();
    void unwritableTargetSaysWhy();
};

void TestResults::equalScoresSharePlaces_data()
{
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<QList<int>>("places"); // in standings order
    QTest::addColumn<QStringList>("order");
    QTest::newRow("no ties") << QList<int> { 10, 30, 20 } << QList<int> { 1, 2, 3 }
                             << QStringList { u"B"_s, u"C"_s, u"A"_s };
    // A tie uses up places: after two teams share 2 the next team is 4, not 3.
    QTest::newRow("two share second") << QList<int> { 50, 40, 40, 30 } << QList<int> { 1, 2, 2, 4 }
                                      << QStringList { u"A"_s, u"B"_s, u"C"_s, u"D"_s };
    QTest::newRow("all equal") << QList<int> { 0, 0, 0 } << QList<int> { 1, 1, 1 }
                               << QStringList { u"A"_s, u"B"_s, u"C"_s };
    // -10, 90, 90, -10, 5 rank as B and C at 1, E at 3, then A and D at 4. Within a tie the input
    // order is kept.
    QTest::newRow("ties first and last, negatives") << QList<int> { -10, 90, 90, -10,
        5 } << QList<int> { 1, 1, 3, 4, 4 } << QStringList { u"B"_s, u"C"_s, u"E"_s, u"A"_s, u"D"_s };
    QTest::newRow("nobody") << QList<int> {} << QList<int> {} << QStringList {};
}

void TestResults::equalScoresSharePlaces()
{
    QFETCH(QList<int>, scores);
    QFETCH(QList<int>, places);
    QFETCH(QStringList, order);
    QList<Standings::Team> teams;
    // Teams are named A, B, C and so on by position, so the expected order can name them.
    for (int i = 0; i < scores.size(); ++i)
        teams.append({ QString(QChar(u'A' + i)), scores.at(i) });
    const QList<Standing> standings = Standings::rank(teams);
    QList<int> gotPlaces;
    QStringList gotOrder;
    for (const Standing &s : standings) {
        gotPlaces.append(s.place);
        gotOrder.append(s.team);
    }
    QCOMPARE(gotPlaces, places);
    QCOMPARE(gotOrder, order);
}

void TestResults::csvHoldsTheStandings()
{
    ResultsFixture f;
    QVERIFY(ResultsExport::write(f.connection, f.target(u"成绩.csv"_s), {}).ok);
    const QByteArray bytes = f.contest.fileBytes(u"成绩.csv"_s);
    // A UTF-8 byte order mark comes first, then CRLF lines. The field with the comma is quoted,
    // with its inner quotes doubled.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(QString::fromUtf8(bytes.mid(3)),
        u"名次,选手,分数\r\n1,甲,110\r\n2,乙,90\r\n2,丙,90\r\n4,\"丁,\"\"队\"\"\",80\r\n"_s);
}

// Read back with openpyxl, as another spreadsheet program would.
void TestResults::workbookReadsBack()
{
    ResultsFixture f;
    const QString path = f.target(u"成绩.xlsx"_s);
    QVERIFY(ResultsExport::write(f.connection, path, {}).ok);
    // The script prints the sheet names, the merged ranges on 名次, and for each sheet its freeze
    // pane, header boldness, paper size, fit settings, print titles and area. Then come every row
    // and the columns narrower than their longest value from the header down.
    const QString script = uR"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
out = []
out.append('|'.join(book.sheetnames))
out.append('merged=%s' % ' '.join(str(r) for r in book['名次'].merged_cells.ranges))
for sheet in book.worksheets:
    header = sheet[sheet.freeze_panes[1:]][0].row - 1
    setup = sheet.page_setup
    # An absent fitToWidth is the default, one page.
    out.append('%s freeze=%s bold=%s paper=%s fit=%s %sx%s titles=%s area=%s' % (sheet.title, sheet.freeze_panes,
        all(c.font.b for c in sheet[header]), setup.paperSize, sheet.sheet_properties.pageSetUpPr.fitToPage,
        1 if setup.fitToWidth is None else setup.fitToWidth, setup.fitToHeight, sheet.print_title_rows,
        ','.join(sheet.print_area)))
    for row in sheet.iter_rows(values_only=True):
        out.append(repr(row))
    short = [k for k, d in sheet.column_dimensions.items()
             if d.width is None or d.width < max(len(str(c.value or '')) for c in sheet[k][header - 1:])]
    out.append('narrow=%s' % short)
print('\n'.join(out))
)"_s;
    int status = -1;
    const QString output = run(u"/usr/bin/python3"_s, { u"-c"_s, script, path }, &status);
    QCOMPARE(status, 0);
    const QStringList lines = output.split(u'\n');
    // Three sheets, in this order.
    QCOMPARE(lines.value(0), u"名次|记分记录|抽题记录"_s);
    QCOMPARE(lines.value(1), u"merged=A1:C1 A2:C2"_s);
    // 名次 prints on A4 as wide as the page with its header on every page:
    // the title and the date over the table.
    QVERIFY2(lines.contains(u"名次 freeze=A5 bold=True paper=9 fit=True 1x0 titles=$4:$4 area=$A$1:$C$8"_s),
        qPrintable(output));
    // Row 1 holds the title, row 2 the date and time, and row 4 the header.
    QCOMPARE(lines.value(3), u"('比赛成绩', None, None)"_s);
    QVERIFY2(QRegularExpression(u"^\\('\\d{4}年\\d{1,2}月\\d{1,2}日 \\d\\d:\\d\\d', None, None\\)$"_s)
                 .match(lines.value(4))
                 .hasMatch(),
        qPrintable(output));
    QCOMPARE(lines.value(6), u"('名次', '选手', '分数')"_s);
    QVERIFY2(lines.contains(u"(2, '丙', 90)"_s), qPrintable(output));
    QVERIFY2(lines.contains(u"(4, '丁,\"队\"', 80)"_s), qPrintable(output));
    // The record sheet has its header on row 1 and twelve rows below it, in columns A to H.
    QVERIFY2(lines.contains(u"记分记录 freeze=A2 bold=True paper=9 fit=True 1x0 titles=$1:$1 area=$A$1:$H$13"_s),
        qPrintable(output));
    // The record sheets: the database's row numbers last, times to the second.
    QVERIFY2(
        lines.contains(u"('序号', '时间', '选手', '变化', '之前', '之后', '操作', '选手行号')"_s), qPrintable(output));
    QVERIFY2(
        lines.contains(u"('序号', '时间', '编号', '类型', '分值', '题目', '答案', '题目行号')"_s), qPrintable(output));
    // A 名单 row shows empty 变化 and 之前 as None; the last value is its 选手行号.
    QVERIFY2(output.contains(u", '甲', None, None, 100, '名单', 1)"_s), qPrintable(output));
    // The undo of 丁's -10 shows 变化 10, 之前 90 and 之后 100.
    QVERIFY2(output.contains(u", '丁,\"队\"', 10, 90, 100, '撤销', 4)"_s), qPrintable(output));
    QVERIFY2(output.contains(u", 7, '风险题', 20, '长江有多长？', '约6300公里', 7)"_s), qPrintable(output));
    // No column in any of the three sheets is narrower than its longest value.
    QCOMPARE(output.count(u"narrow=[]"_s), 3);
    // Four roster rows and its 换名单 row, six changes and an undo; one draw.
    QCOMPARE(lines.filter(QRegularExpression(u"^\\(\\d+, '\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d',"_s)).size(), 13);
    // No time on any sheet keeps milliseconds.
    QVERIFY2(!output.contains(QRegularExpression(u":\\d\\d\\.\\d{3}'"_s)), qPrintable(output));
}

void TestResults::pdfIsOnePrintablePage()
{
    ResultsFixture f;
    // A plain JPEG banner is passed as the title picture.
    QImage banner(1024, 125, QImage::Format_RGB32);
    banner.fill(Qt::darkGreen);
    QByteArray picture;
    {
        QBuffer buffer(&picture);
        buffer.open(QIODevice::WriteOnly);
        banner.save(&buffer, "JPG");
    }
    const QString path = f.target(u"成绩.pdf"_s);
    QVERIFY(ResultsExport::write(f.connection, path, picture).ok);

    const QString info = run(u"pdfinfo"_s, { path });
    QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+1\\n"_s)), qPrintable(info));
    QVERIFY2(info.contains(u"(A4)"_s), qPrintable(info));
    // The chart and the table are drawn, not pictures: the title is the only image.
    const QString images = run(u"pdfimages"_s, { u"-list"_s, path });
    // pdfimages -list prints two header lines and one line per image, so three lines mean exactly
    // one image.
    QCOMPARE(images.trimmed().split(u'\n').size(), 3);
    const QString text = run(u"pdftotext"_s, { u"-layout"_s, path, u"-"_s });
    for (const QString &expected : { u"比赛成绩"_s, u"名次"_s, u"甲"_s, u"乙"_s, u"丙"_s, u"110"_s, u"90"_s, u"80"_s })
        QVERIFY2(text.contains(expected), qPrintable(expected + u" in\n"_s + text));
    QVERIFY2(text.contains(QDate::currentDate().toString(u"yyyy年M月d日"_s)), qPrintable(text));
    // Each tied team has a line of its own with place 2.
    const QStringList rows = text.split(u'\n').filter(QRegularExpression(u"^\\s*2\\s+(乙|丙)\\s+90\\s*$"_s));
    QCOMPARE(rows.size(), 2);
}

// pdftotext gives back the very characters drawn: 比 一 二 人 大 十 share their
// glyphs with Kangxi radicals, and a search for 比赛 must find the title.
void TestResults::pdfTextCopiesAsWritten()
{
    ResultsData data;
    data.teams = { { u"比一中"_s, 30 }, { u"二人组"_s, 50 }, { u"大十队"_s, 30 } };
    data.standings = Standings::rank(data.teams);
    // A fixed time, so the date line can be compared exactly.
    data.madeAt = QDateTime(QDate(2026, 5, 1), QTime(14, 30));
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(ResultsPdf::write(data, {}, buffer).ok);
    buffer.close();
    TempContest contest;
    // Puts the PDF bytes into the contest folder so pdftotext can read them as a file.
    contest.writePicture(u"成绩.pdf"_s, pdf);
    // The table comes first, then the chart's values and team names, and the page ends with a form
    // feed.
    const QString expected = u"                 比赛成绩\n"
                             u"                 2026年5月1日 14:30\n"
                             u"\n"
                             u"\n"
                             u"名次         选手                           分数\n"
                             u"1          二人组                          50\n"
                             u"2          比一中                          30\n"
                             u"2          大十队                          30\n"
                             u"\n"
                             u"\n"
                             u"                       50\n"
                             u"\n"
                             u"\n"
                             u"\n"
                             u"\n"
                             u"     30                            30\n"
                             u"\n"
                             u"\n"
                             u"\n"
                             u"\n"
                             u"     比一中              二人组          大十队\n"
                             u"\f"_s;
    QCOMPARE(run(u"pdftotext"_s, { u"-layout"_s, contest.filePath(u"成绩.pdf"_s), u"-"_s }), expected);
}

void TestResults::existingFileIsReplacedWhole()
{
    ResultsFixture f;
    // 100000 bytes of x: a write that only overwrote the start would leave x's after the short
    // CSV.
    f.contest.writePicture(u"成绩.csv"_s, QByteArray(100000, 'x'));
    QVERIFY(ResultsExport::write(f.connection, f.target(u"成绩.csv"_s), {}).ok);
    const QByteArray bytes = f.contest.fileBytes(u"成绩.csv"_s);
    QVERIFY(bytes.size() < 200);
    QVERIFY(!bytes.contains('x'));
}

void TestResults::linkIsReplacedNotWrittenThrough_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::newRow("link to a file") << false;
    QTest::newRow("link that leads nowhere") << true;
}

// 成绩.csv is a link: the export puts its file in the link's place; the file
// the link led to keeps its bytes, or is not made at all.
void TestResults::linkIsReplacedNotWrittenThrough()
{
    QFETCH(bool, dangling);
    ResultsFixture f;
    QTemporaryDir elsewhere;
    const QString theirs = elsewhere.filePath(u"theirs.csv"_s);
    if (!dangling) {
        QFile file(theirs);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("their data");
    }
    QVERIFY(QFile::link(theirs, f.target(u"成绩.csv"_s)));

    QVERIFY(ResultsExport::write(f.connection, f.target(u"成绩.csv"_s), {}).ok);
    QVERIFY(!QFileInfo(f.target(u"成绩.csv"_s)).isSymLink());
    QVERIFY(f.contest.fileBytes(u"成绩.csv"_s).contains("名次"));
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), dangling ? QStringList() : QStringList { u"theirs.csv"_s });
    if (!dangling) {
        QFile file(theirs);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("their data"));
    }
}

void TestResults::unwritableTargetSaysWhy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why");
    // folder.xlsx is made as a directory before the write.
    QTest::newRow("a folder") << u"folder.xlsx"_s << u"是一个文件夹"_s;
    // The parent folder 没有 does not exist.
    QTest::newRow("no such folder") << u"没有/成绩.pdf"_s << u"”：找不到文件或文件夹"_s;
    // .txt is not a kind the export writes; the message lists the ones it does.
    QTest::newRow("unknown kind") << u"成绩.txt"_s << u".xlsx、.csv 或 .pdf"_s;
}

void TestResults::unwritableTargetSaysWhy()
{
    QFETCH(QString, name);
    QFETCH(QString, why);
    ResultsFixture f;
    QDir(f.contest.folder()).mkdir(u"folder.xlsx"_s);
    const Outcome written = ResultsExport::write(f.connection, f.target(name), {});
    QVERIFY(!written.ok);
    QVERIFY2(written.error.contains(why), qPrintable(written.error));
    // Whatever the failure, no file is left at the target.
    QVERIFY(!QFileInfo(f.target(name)).isFile());
}

QTEST_MAIN(TestResults)
#include "tst_results.moc"
