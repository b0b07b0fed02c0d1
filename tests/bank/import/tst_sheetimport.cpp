// A worksheet into the grid: the mended rules, the summary after an import,
// and the preview text both ways.
#include "BankColumns.h"
#include "ImportPreview.h"
#include "ImportSummary.h"
#include "SheetImport.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Each string goes to its own row and column, empty strings included. An empty QStringList sets no
// cell, so that worksheet row stays blank.
SheetCells sheetOf(const QList<QStringList> &rows)
{
    SheetCells sheet;
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c)
            sheet.setCell(r, c, rows.at(r).at(c));
    }
    return sheet;
}

// Splits on tabs, so a leading or doubled tab gives an empty cell; for example, row(u"\t必答题") is
// {"", "必答题"}.
QStringList row(const QString &tabbed)
{
    return tabbed.split(u'\t');
}

} // namespace

class TestSheetImport : public QObject
{
    Q_OBJECT

private slots:
    void gridRules_data();
    void gridRules();
    void summary_data();
    void summary();
    void templateImportsCleanly();
    void previewRoundTrip();
    void previewRejectsMalformedText_data();
    void previewRejectsMalformedText();
};

// The first worksheet row is the title row, and the expected rows are the grid below it, padded to
// seven cells. An empty 题号 becomes the row's position, as with 1 and 2, while a typed "7" is kept.
void TestSheetImport::gridRules_data()
{
    QTest::addColumn<QList<QStringList>>("sheet");
    QTest::addColumn<QList<QStringList>>("rows");

    // Only a question (a 类型) gets the flag "0"; its other empty cells stay empty.
    QTest::newRow("flag only for questions") << QList<QStringList> { row(u"题号"_s), row(u"\t必答题\t题目"_s),
        row(u"\t\t只有题目"_s), row(u"7\t抢答题\t\t\t\t\t1"_s) }
                                             << QList<QStringList> { row(u"1\t必答题\t题目\t\t\t\t0"_s),
                                                    row(u"2\t\t只有题目\t\t\t\t"_s), row(u"7\t抢答题\t\t\t\t\t1"_s) };
    // Blank worksheet rows stay in place as blank grid rows with their numbers.
    QTest::newRow("blank row between questions") << QList<QStringList> {
        row(u"题号"_s), row(u"\t必答题"_s), QStringList(), row(u"\t风险题"_s)
    } << QList<QStringList> { row(u"1\t必答题\t\t\t\t\t0"_s), row(u"2\t\t\t\t\t\t"_s), row(u"3\t风险题\t\t\t\t\t0"_s) };
}

// The grid always has seven titles, even though the worksheet's title row gives only 题号.
void TestSheetImport::gridRules()
{
    QFETCH(QList<QStringList>, sheet);
    QFETCH(QList<QStringList>, rows);
    const ImportedGrid grid = SheetImport::gridFromSheet(sheetOf(sheet));
    QCOMPARE(grid.titles.size(), 7);
    QCOMPARE(grid.rows, rows);
}

void TestSheetImport::summary_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("text");

    // q builds a full question row with the given type and value; blank is seven empty strings.
    const auto q = [](const QString &type, const QString &value) {
        return QStringList { u"1"_s, type, u"题"_s, u"答"_s, u"30"_s, value, u"0"_s };
    };
    const QStringList blank(7);
    QTest::newRow("all drawable") << QList<QStringList> { q(u"必答题"_s, u"10"_s), q(u"风险题"_s, u"30"_s) }
                                  << u"导入成功\n共导入 2 道题。"_s;
    QTest::newRow("blank rows are not questions")
        << QList<QStringList> { q(u"抢答题"_s, u"10"_s), blank } << u"导入成功\n共导入 1 道题。"_s;
    // Trace: grid rows 1 to 5 are worksheet rows 2 to 6, the titles being row 1. The unknown types
    // are "必答" (row 3), "必答题 " with a trailing space (row 4) and the empty type (row 6), so rows 3
    // and 4 merge into "3–4". The risk value 25 is on row 5. All five rows count as imported.
    QTest::newRow("unknown types and a bad risk value") << QList<QStringList> {
        q(u"必答题"_s, u"10"_s), q(u"必答"_s, u"10"_s), q(u"必答题 "_s, u"10"_s), q(u"风险题"_s, u"25"_s),
        q(QString(), u"10"_s)
    } << u"导入成功\n共导入 5 道题。工作表第 3–4、6 行的题型不是必答题、抢答题或风险题；第 5 行的风险题分值不是 10、20 或 30，这些题永远不会被抽到。"_s;
    QList<QStringList> many;
    for (int i = 0; i < 12; ++i)
        many << q(u"?"_s, u"10"_s) << q(u"必答题"_s, u"10"_s);
    // The 24 rows alternate "?" and 必答题, so the unknown types sit on worksheet rows 2, 4, …, 24.
    // Only the first ten row numbers are listed, followed by 等.
    QTest::newRow("a long list is cut")
        << many
        << u"导入成功\n共导入 24 道题。工作表第 2、4、6、8、10、12、14、16、18、20 等行的题型不是必答题、抢答题或风险题，这些题永远不会被抽到。"_s;
}

void TestSheetImport::summary()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, text);
    // ImportSummary::of takes a grid built from the standard titles and the rows, and
    // successMessage gives the whole text.
    QCOMPARE(ImportSummary::of({ BankColumns::titles(), rows }).successMessage(), text);
}

// The template in the contest folder: every example question can be drawn,
// one per type and per risk value, numbers read as the quiz master typed them.
void TestSheetImport::templateImportsCleanly()
{
    // QUIZHOST_TEMPLATE is the template file in the contest folder, read through the same path as
    // any import.
    const SheetImport::Result result = SheetImport::importWorkbook(QStringLiteral(QUIZHOST_TEMPLATE));
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.grid.titles, row(u"题号\t题型\t题目\t答案\t限时\t分值\t是否抽过"_s));
    const ImportSummary summary = ImportSummary::of(result.grid);
    QCOMPARE(summary.questionCount, 5);
    QVERIFY(summary.unknownTypeRows.isEmpty());
    QVERIFY(summary.badRiskValueRows.isEmpty());
    QStringList kinds;
    for (const QStringList &question : result.grid.rows) {
        // Each question's type and value are joined and the list is sorted, so the template's row
        // order does not matter. For example, 风险题 with 20 becomes "风险题20".
        kinds << question.at(1) + question.at(5);
        QCOMPARE(question.at(6), u"0"_s);
        // The time limit must read as a positive whole number, not a date or other converted form.
        QVERIFY(question.at(4).toInt() > 0);
    }
    kinds.sort();
    QCOMPARE(kinds, row(u"必答题10\t抢答题10\t风险题10\t风险题20\t风险题30"_s));
}

void TestSheetImport::previewRoundTrip()
{
    // The grid holds a tab in a title, a literal backslash-t, a line break, a carriage return, a
    // trailing backslash, and an empty last cell.
    const ImportedGrid grid { { u"题号"_s, u"题\t型"_s }, { { u"1"_s, u"a\\tb\nc\r\\"_s }, { u"2"_s, QString() } } };
    const QByteArray text = ImportPreview::toText(grid);
    // Trace: each backslash doubles, a tab becomes \t, a line break \n and a carriage return \r.
    // Cells are joined by real tabs and each row ends in a line break, so the empty cell leaves
    // "2\t\n".
    QCOMPARE(text, "题号\t题\\t型\n1\ta\\\\tb\\nc\\r\\\\\n2\t\n"_ba);
    QCOMPARE(ImportPreview::fromText(text), grid);
}

void TestSheetImport::previewRejectsMalformedText_data()
{
    QTest::addColumn<QByteArray>("text");
    // Every line, the last included, must end in a line break.
    QTest::newRow("no final line break") << "a\tb"_ba;
    // \x is not one of the escapes toText writes.
    QTest::newRow("unknown escape") << "a\\x\n"_ba;
    QTest::newRow("lone backslash at the end") << "a\\\n"_ba;
    // The header has two cells but the row has one, so the text is refused rather than padded.
    QTest::newRow("rows of another width") << "a\tb\n1\n"_ba;
}

void TestSheetImport::previewRejectsMalformedText()
{
    QFETCH(QByteArray, text);
    QVERIFY(!ImportPreview::fromText(text).has_value());
}

QTEST_GUILESS_MAIN(TestSheetImport)
#include "tst_sheetimport.moc"
