/*
 * Checks the scoreboard window against a temporary contest database set up by ScoreboardFixture:
 * which of its ten slots show, the fixed pixel geometry of each control, how a click on + or -
 * reaches the stored scores, and what the quiz master is told when a read, write or export fails.
 * Every test builds the fixture first and then passes its scores and connection to a ScoreWindow,
 * so the window reads the same database the test checks with storedScores(). Tests that install a
 * MessageBox handler rely on cleanup() to remove it again.
 */
#include "MessageBox.h"
#include "PictureBox.h"
#include "ScoreWindow.h"
#include "ScoreboardFixture.h"
#include "TransparentLabel.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

// The scoreboard window as the quiz master sees it: which controls show,
// where they stand, and what a click does.
class TestScoreWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void showsOccupiedSlots_data();
    void showsOccupiedSlots();
    void isBorderlessAtTopCentre();
    void clickOnPlusStoresTheScore();
    void failedWriteIsReported();
    void unreadableTableIsReported();
    void keysCloseButNeverScore();
    void undoAndRedoKeysShowTheLastStep();
    void ctrlSExportsTheResults();
};

namespace {

// Looks a control up by object name and warns if it is absent; the result can be null, so callers
// either check it with QVERIFY or let a missing control crash the test.
template<typename T> T *control(const ScoreWindow &window, const QString &name)
{
    auto *widget = window.findChild<T *>(name);
    if (!widget)
        qWarning("missing control %s", qPrintable(name));
    return widget;
}

// Builds a roster of count players who all start at 50, which is the score each label is expected
// to show before any click.
QList<int> roster(int count)
{
    QList<int> scores;
    for (int i = 0; i < count; ++i)
        scores.append(50);
    return scores;
}

} // namespace

// Removes the message box handler after each test, because the handlers capture locals of a test
// that has already returned.
void TestScoreWindow::cleanup()
{
    MessageBox::setHandlerForTesting({});
}

// The expected left edges follow from the slot count: ten slots start at 41 and step by 98 (41 +
// 98 × 9 = 923), three slots step by 270 starting from 213, and a single slot sits at 483. Twelve
// players give the same edges as ten because there are only ten slots.
void TestScoreWindow::showsOccupiedSlots_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("lefts");

    QTest::newRow("none") << 0 << QList<int> {};
    QTest::newRow("one") << 1 << QList<int> { 483 };
    QTest::newRow("three") << 3 << QList<int> { 213, 483, 753 };
    QTest::newRow("ten") << 10 << QList<int> { 41, 139, 237, 335, 433, 531, 629, 727, 825, 923 };
    QTest::newRow("twelve") << 12 << QList<int> { 41, 139, 237, 335, 433, 531, 629, 727, 825, 923 };
}

void TestScoreWindow::showsOccupiedSlots()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, lefts);

    ScoreboardFixture f(roster(rows));
    ScoreWindow window(f.scores, f.connection);
    window.show();

    // Controls come in fixed pairs of names: slot k has 图片框k and 透明标签k, while its score label and
    // minus button carry the same prefixes with k + 10. Slot 3's minus button is therefore 按钮13.
    for (int k = 1; k <= 10; ++k) {
        auto *bar = control<PictureBox>(window, u"图片框%1"_s.arg(k));
        auto *name = control<QLabel>(window, u"透明标签%1"_s.arg(k));
        auto *score = control<TransparentLabel>(window, u"透明标签%1"_s.arg(k + 10));
        auto *plus = control<QPushButton>(window, u"按钮%1"_s.arg(k));
        auto *minus = control<QPushButton>(window, u"按钮%1"_s.arg(k + 10));
        QVERIFY(bar && name && score && plus && minus);
        QCOMPARE(plus->text(), u"+"_s);
        QCOMPARE(minus->text(), u"-"_s);

        // Slots beyond the roster size must be hidden. With zero rows, every control in all ten
        // slots is hidden.
        const bool occupied = k <= lefts.size();
        for (QWidget *widget : { (QWidget *)bar, (QWidget *)name, (QWidget *)score, (QWidget *)plus, (QWidget *)minus })
            QVERIFY2(widget->isVisible() == occupied, qPrintable(widget->objectName()));
        if (!occupied)
            continue;

        const int x = lefts[k - 1];
        // The bottom of each bar stays at 553 (353 + 200). At 50 points the bar is 200 px high,
        // and the score label sits 40 px above the bar's top.
        QCOMPARE(bar->geometry(), QRect(x, 353, 57, 200));
        QCOMPARE(name->geometry(), QRect(x, 579, 57, 176));
        QCOMPARE(score->geometry(), QRect(x, 313, 57, 32));
        QCOMPARE(plus->geometry(), QRect(x, 556, 25, 20));
        QCOMPARE(minus->geometry(), QRect(x + 32, 556, 25, 20));
        QCOMPARE(name->text(), u"选手%1"_s.arg(k));
        QCOMPARE(score->text(), u"50"_s);
    }
}

// Checks the window itself: frameless, fixed at 1024 × 768 because its minimum and maximum sizes
// match, placed at the top edge, and horizontally placed by centredLeft for the primary screen's
// width.
void TestScoreWindow::isBorderlessAtTopCentre()
{
    ScoreboardFixture f(roster(2));
    ScoreWindow window(f.scores, f.connection);
    window.show();

    QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(window.size(), QSize(1024, 768));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    QCOMPARE(window.pos(), QPoint(centredLeft(screenWidth), 0));

    auto *name = control<QLabel>(window, u"透明标签1"_s);
    auto *score = control<TransparentLabel>(window, u"透明标签11"_s);
    QCOMPARE(name->font().family(), u"黑体"_s);
    QCOMPARE(name->font().pixelSize(), 29);
    QVERIFY(name->wordWrap());
    QCOMPARE(score->font().family(), u"宋体"_s);
    QCOMPARE(score->font().pixelSize(), 29);
    QVERIFY(!score->wordWrap());
}

// A + click adds 10 points and a - click takes 10 away. The bar grows upward from its fixed
// bottom: at 60 points it is 240 px high and starts at 313, so 553 − 4 × 60 = 313, which is 4 px
// per point.
void TestScoreWindow::clickOnPlusStoresTheScore()
{
    ScoreboardFixture f(roster(3));
    ScoreWindow window(f.scores, f.connection);
    window.show();

    QTest::mouseClick(control<QPushButton>(window, u"按钮2"_s), Qt::LeftButton);
    QCOMPARE(f.storedScores(), (QList<int> { 50, 60, 50 }));
    QCOMPARE(control<TransparentLabel>(window, u"透明标签12"_s)->text(), u"60"_s);
    QCOMPARE(control<PictureBox>(window, u"图片框2"_s)->geometry(), QRect(483, 313, 57, 240));

    QTest::mouseClick(control<QPushButton>(window, u"按钮13"_s), Qt::LeftButton);
    QCOMPARE(f.storedScores(), (QList<int> { 50, 60, 40 }));
}

// The trigger aborts every update on the 分数 table, so the click's write fails. The window must
// then show exactly one box titled 错误, and both the label and the stored scores must stay at 50.
void TestScoreWindow::failedWriteIsReported()
{
    ScoreboardFixture f(roster(3));
    QVERIFY(f.contest.execute(u"create trigger refuse before update on 分数 "
                              u"begin select raise(abort, 'refused'); end"_s));
    QStringList titles;
    MessageBox::setHandlerForTesting([&](const QString &title, const QString &) { titles.append(title); });
    ScoreWindow window(f.scores, f.connection);
    window.show();

    QTest::mouseClick(control<QPushButton>(window, u"按钮2"_s), Qt::LeftButton);
    QCOMPARE(titles, QStringList { u"错误"_s });
    QCOMPARE(control<TransparentLabel>(window, u"透明标签12"_s)->text(), u"50"_s);
    QCOMPARE(f.storedScores(), (QList<int> { 50, 50, 50 }));
}

// Opened while another program holds the file: a box over the window says so,
// instead of a bare background that looks like an empty roster.
void TestScoreWindow::unreadableTableIsReported()
{
    ScoreboardFixture f(roster(3));
    DbConnection other;
    QVERIFY(other.open(f.contest.databasePath()));
    // The second connection holds an exclusive transaction, so the window cannot read the table.
    QVERIFY(other.execute(u"begin exclusive"_s));
    QStringList messages;
    MessageBox::setHandlerForTesting(
        [&](const QString &title, const QString &text) { messages.append(title + u":"_s + text); });

    ScoreWindow window(f.scores, f.connection);
    QVERIFY(messages.isEmpty()); // not before the window is up
    window.show();
    // The report comes only once the window is shown, so QTRY_COMPARE keeps the event loop running
    // until the box arrives. With no readable rows, not even slot 1's + button shows.
    QTRY_COMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(u"错误:无法读取分数表"_s), qPrintable(messages.first()));
    QVERIFY2(messages.first().contains(u"数据库被其他程序占用"_s), qPrintable(messages.first()));
    QVERIFY(!control<QPushButton>(window, u"按钮1"_s)->isVisible());
}

void TestScoreWindow::keysCloseButNeverScore()
{
    ScoreboardFixture f(roster(2));
    ScoreWindow window(f.scores, f.connection);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // After a click, no key may score again: not Enter, not Space.
    QTest::mouseClick(control<QPushButton>(window, u"按钮1"_s), Qt::LeftButton);
    QWidget *focused = QApplication::focusWidget();
    // If a push button kept the focus after the click, Return, Enter or Space would press it
    // again. The keys therefore go to whatever has the focus, or to the window if nothing does.
    // Only the single click may appear in the stored scores.
    QVERIFY(!qobject_cast<QPushButton *>(focused));
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space })
        QTest::keyClick(focused ? focused : &window, key);
    QCOMPARE(f.storedScores(), (QList<int> { 60, 50 }));

    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

// Ctrl+Z takes the click back, Ctrl+Y and Ctrl+Shift+Z apply it again; the
// status line in the strip along the top says each time what happened.
void TestScoreWindow::undoAndRedoKeysShowTheLastStep()
{
    ScoreboardFixture f(roster(3));
    ScoreWindow window(f.scores, f.connection);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *status = control<QLabel>(window, u"上一步"_s);
    // The status line stays hidden until the first step is taken. It spans the full 1024 px width.
    QVERIFY(status && !status->isVisible());
    // Above the score of a full bar (its label's top is 113), clear of the names.
    QVERIFY(status->geometry().top() >= 0 && status->geometry().bottom() < 113);
    QCOMPARE(status->geometry().width(), 1024);

    QTest::mouseClick(control<QPushButton>(window, u"按钮2"_s), Qt::LeftButton);
    QVERIFY(status->isVisible());
    QCOMPARE(status->text(), u"上一步：选手2 +10，现为 60 分（Ctrl+Z 撤销）"_s);

    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.storedScores(), (QList<int> { 50, 50, 50 }));
    QCOMPARE(control<TransparentLabel>(window, u"透明标签12"_s)->text(), u"50"_s);
    QCOMPARE(status->text(), u"上一步：撤销 选手2 -10，现为 50 分（Ctrl+Y 重做）"_s);
    // A second Ctrl+Z, with nothing left to undo, must leave the scores unchanged.
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier); // nothing more to undo
    QCOMPARE(f.storedScores(), (QList<int> { 50, 50, 50 }));

    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.storedScores(), (QList<int> { 50, 60, 50 }));
    QCOMPARE(control<PictureBox>(window, u"图片框2"_s)->geometry(), QRect(483, 313, 57, 240));
    // Undoing and then redoing with Ctrl+Y leaves the score at 60 again, and the status text then
    // uses the 重做 form.
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f.storedScores(), (QList<int> { 50, 60, 50 }));
    QCOMPARE(status->text(), u"上一步：重做 选手2 +10，现为 60 分（Ctrl+Z 撤销）"_s);

    // Reopened, the board still says what the last step was.
    ScoreWindow reopened(f.scores, f.connection);
    // The reopened window is never shown; it is built on the same scores and connection and must
    // already carry the same status text.
    QCOMPARE(control<QLabel>(reopened, u"上一步"_s)->text(), status->text());
}

void TestScoreWindow::ctrlSExportsTheResults()
{
    ScoreboardFixture f(roster(2));
    f.contest.useWorkingDirectory();
    ScoreWindow window(f.scores, f.connection);
    QString proposed;
    QString target = f.contest.filePath(u"决赛.csv"_s);
    // The export chooser is handed the proposed file name and returns the path to write to. An
    // empty return counts as a cancelled dialog.
    window.setExportFileChoice([&](const QString &name) {
        proposed = name;
        return target;
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList messages;
    MessageBox::setHandlerForTesting([&](const QString &, const QString &text) { messages.append(text); });
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    // Says where the file went, with its whole path.
    QCOMPARE(messages,
        QStringList { u"成绩已保存到“%1”。"_s.arg(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath())) });
    // The proposed file lies in the contest folder. Its name is 成绩 followed by a date-shaped part
    // and then four more digits.
    QCOMPARE(QFileInfo(proposed).absolutePath(), QFileInfo(f.contest.folder()).absoluteFilePath());
    QVERIFY2(
        QRegularExpression(u"^成绩 \\d{4}-\\d\\d-\\d\\d \\d{4}$"_s).match(QFileInfo(proposed).fileName()).hasMatch(),
        qPrintable(proposed));
    // The first three bytes, which come before the header row, are skipped. Rows end in CRLF, and
    // players with equal scores share a rank, so both 50s are ranked 1.
    QCOMPARE(f.contest.fileBytes(u"决赛.csv"_s).mid(3), QByteArray("名次,选手,分数\r\n1,选手1,50\r\n1,选手2,50\r\n"));

    // A cancelled dialog writes nothing; a failed write is said.
    messages.clear();
    target.clear();
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(messages.isEmpty());
    // The target now points into a folder that does not exist, so the write fails and exactly one
    // message is expected.
    target = f.contest.folder();
    target += u"/没有这个文件夹/成绩.xlsx"_s;
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(u"无法保存成绩到"_s), qPrintable(messages.first()));
}

QTEST_MAIN(TestScoreWindow)
#include "tst_scorewindow.moc"
