/*
 * Drives a real BankWindow over a temporary contest folder seeded with two questions, and checks
 * its layout, its grid model and keys, and what Esc, saving and the spreadsheet buttons do. init
 * builds the contest and sends every MessageBox call into m_messages, so tests check titles and
 * texts and no modal box ever blocks the run. Each test calls openWindow first, which waits until
 * the window is active so key clicks reach it. Stored results are read back with the fixture's
 * stored() and compared with the seeded rows, so a check sees what was saved, not only what the
 * grid shows.
 */
#include "BankFixture.h"
#include "BankGrid.h"
#include "BankShadingModel.h"
#include "BankTableModel.h"
#include "BankWindow.h"
#include "MessageBox.h"
#include "RehearsalFolder.h"
#include "SpreadsheetButtons.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace BankFixture;

using Rows = QList<QStringList>;

namespace {

// Six fields per question, in the order add() and stored() use them; saveStoresAndAccepts expects
// index 5 to become "0" after 按钮1, and this row starts at "1" so that change shows.
const QStringList question1 { u"必答题"_s, u"第一题"_s, u"答一"_s, u"30"_s, u"10"_s, u"1"_s };
// A risk question worth 25, which gridShowsTitlesAndShading expects shaded as a problem; its index
// 5 is already "0", so resetting the flags changes only question1.
const QStringList question2 { u"风险题"_s, u"第二题"_s, u"答二"_s, u"30"_s, u"25"_s, u"0"_s };

// Makes the cell current and the only one selected, whatever modifier the last key click left behind.
void selectCell(QAbstractItemView *view, int row, int column)
{
    view->selectionModel()->setCurrentIndex(view->model()->index(row, column), QItemSelectionModel::ClearAndSelect);
}

// One captured MessageBox call; the tests below expect an empty title on success and "错误" on
// failure.
struct Message
{
    QString title;
    QString text;
};

} // namespace

// The bank window's wiring: its controls as laid out, the grid's shading and
// keys, and what the two bottom buttons and Esc do.
class TestBankWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void laysOutTheControls_data();
    void laysOutTheControls();
    void gridShowsTitlesAndShading();
    void keyboardEditsLikeASpreadsheet();
    void escapeDiscardsTheEdits();
    void saveStoresAndAccepts();
    void failedSaveKeepsTheWindowOpen();
    void spreadsheetButtonsSendTheirRequests();

private:
    // Looks the button up by object name anywhere under the window; these are the names whose
    // geometry laysOutTheControls checks.
    QPushButton *button(const QString &name) const { return m_window->findChild<QPushButton *>(name); }
    void openWindow();

    std::unique_ptr<TempContest> m_contest;
    std::unique_ptr<BankWindow> m_window;
    // Every MessageBox call since init, in order; saveStoresAndAccepts clears it before opening a
    // second window.
    QList<Message> m_messages;
};

void TestBankWindow::init()
{
    m_contest = std::make_unique<TempContest>();
    QVERIFY2(m_contest->isValid(), qPrintable(m_contest->error()));
    add(*m_contest, question1);
    add(*m_contest, question2);
    m_messages.clear();
    // Replaces the real box for the whole test, so nothing waits for a click and each message can
    // be counted.
    MessageBox::setHandlerForTesting([this](const QString &title, const QString &text) {
        m_messages.append({ title, text });
    });
}

void TestBankWindow::cleanup()
{
    // The window goes before the contest whose folder it was opened on, and the handler that
    // captures this is cleared last.
    m_window.reset();
    m_contest.reset();
    MessageBox::setHandlerForTesting({});
}

void TestBankWindow::openWindow()
{
    // Opened on the contest's folder, so the grid starts with the two rows added in init.
    m_window = std::make_unique<BankWindow>(m_contest->folder());
    m_window->show();
    // Activating and then waiting ensures keyboard focus is inside the window before any QTest key
    // click is sent.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestBankWindow::laysOutTheControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("caption");
    QTest::newRow("标签1") << u"标签1"_s << QRect(8, 21, 432, 24) << u"建议从excel文件导入试题，也可手动录入"_s;
    QTest::newRow("按钮5") << u"按钮5"_s << QRect(446, 14, 152, 40) << u"打开EXCEL模板"_s;
    QTest::newRow("按钮4") << u"按钮4"_s << QRect(608, 14, 88, 40) << u"导  入"_s;
    // The grid is neither a QPushButton nor a QLabel, so its empty caption is never compared, only
    // its geometry.
    QTest::newRow("高级表格1") << u"高级表格1"_s << QRect(6, 64, 690, 432) << QString();
    QTest::newRow("按钮2") << u"按钮2"_s << QRect(190, 503, 120, 40) << u"确       定"_s;
    QTest::newRow("按钮1") << u"按钮1"_s << QRect(392, 503, 120, 40) << u"全部设为未抽"_s;
}

void TestBankWindow::laysOutTheControls()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    openWindow();

    QCOMPARE(m_window->windowTitle(), u"题库维护"_s);
    QCOMPARE(m_window->size(), QSize(709, 580));
    // Equal minimum and maximum sizes keep the window at 709×580, which the exact control
    // geometries depend on.
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
    QVERIFY(m_window->isModal());

    auto *control = m_window->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), place);
    if (auto *push = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(push->text(), caption);
        QVERIFY2(!push->autoDefault(), "Enter belongs to the grid");
    }
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), caption);
        QVERIFY(label->font().bold() && label->font().italic());
        QCOMPARE(label->font().pixelSize(), 21);
    }
}

void TestBankWindow::gridShowsTitlesAndShading()
{
    openWindow();
    BankGrid *grid = m_window->grid();
    QAbstractItemModel *model = grid->model();
    QCOMPARE(grid->objectName(), u"高级表格1"_s);

    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    // The titles keep their inner runs of spaces exactly, so a trimmed title would not match.
    QCOMPARE(titles,
        (QStringList { u"题号"_s, u"题型"_s, u"题                   目"_s, u"答       案"_s, u"限时"_s, u"分值"_s,
            u"是否抽过"_s }));
    // Only the first six columns have fixed widths; column 6 gets what the scroll bar leaves, so
    // it is only checked to be at least 68 - 20 = 48.
    const QList<int> widths { 40, 80, 260, 142, 40, 40 };
    for (int c = 0; c < widths.size(); ++c)
        QCOMPARE(grid->columnWidth(c), widths.at(c));
    QVERIFY(grid->columnWidth(6) >= 68 - 20); // the last one fills what the scroll bar leaves
    QVERIFY(!grid->verticalHeader()->isVisible());

    auto background = [model](int row, int column) {
        return model->data(model->index(row, column), Qt::BackgroundRole).value<QBrush>().color();
    };
    // Rows alternate colours by parity, and the odd colour is pinned to a fixed RGB so the
    // constant itself cannot drift.
    QCOMPARE(background(0, 2), BankShadingModel::evenRowColour);
    QCOMPARE(background(1, 2), BankShadingModel::oddRowColour);
    QCOMPARE(background(1, 2), QColor(0xe7, 0xef, 0xe7));
    // A risk question worth 25 can never be drawn: its value cell says so.
    QCOMPARE(background(1, 5), BankShadingModel::problemColour);
    QVERIFY(model->data(model->index(1, 5), Qt::ToolTipRole).toString().contains(u"10、20 或 30"_s));

    // Column 0 is a 1-based row number, so row 1 shows "2"; it is read-only while the type column
    // can be edited.
    QCOMPARE(model->data(model->index(1, 0)).toString(), u"2"_s);
    QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);

    // A long question shows on one line in its cell, whole in the editor and the tooltip.
    m_window->editor().setCell(0, BankColumns::Text, u"第一行\n第二行"_s);
    // The display role joins the lines with ↵ so the cell stays one line high; the edit and
    // tooltip roles keep the real newline.
    QCOMPARE(model->data(model->index(0, 2)).toString(), u"第一行↵第二行"_s);
    QCOMPARE(model->data(model->index(0, 2), Qt::EditRole).toString(), u"第一行\n第二行"_s);
    QCOMPARE(model->data(model->index(0, 2), Qt::ToolTipRole).toString(), u"第一行\n第二行"_s);
}

void TestBankWindow::keyboardEditsLikeASpreadsheet()
{
    openWindow();
    BankGrid *grid = m_window->grid();
    BankEditor &editor = m_window->editor();
    // The window opens with row 0's type column current and the grid focused, so typing needs no
    // click first.
    QCOMPARE(grid->currentIndex(), grid->model()->index(0, BankColumns::Type));
    QVERIFY(grid->hasFocus());

    // Typing replaces the cell; Enter commits and goes down to the last row,
    // which opens a spare row below it.
    QTest::keyClicks(grid, u"x"_s);
    // The first key went to the grid and opened an editor; the rest go to whatever has focus now,
    // which is that editor.
    QTest::keyClicks(QApplication::focusWidget(), u"yz"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // QTRY_ because the commit and the move down may finish after the key event returns.
    QTRY_COMPARE(editor.cell(0, BankColumns::Type), u"xyz"_s);
    QTRY_COMPARE(grid->currentIndex().row(), 1);
    // Two stored rows plus the spare row that appeared when row 1, the last, became current.
    QCOMPARE(editor.rowCount(), 3);

    // Tab moves right.
    QTest::keyClick(grid, Qt::Key_Tab);
    // Enter left row 1's type column current, so one Tab lands on the question text in the same
    // row.
    QCOMPARE(grid->currentIndex().column(), int(BankColumns::Text));

    // Ctrl+Insert copies the selection, Shift+Insert pastes it, Delete empties it.
    selectCell(grid, 0, BankColumns::Text);
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    // A single copied cell is its text followed by a line end, as a spreadsheet ends each row on
    // the clipboard.
    QCOMPARE(QApplication::clipboard()->text(), u"第一题\n"_s);
    // Row 2 is the spare row, so the paste fills an empty cell.
    selectCell(grid, 2, BankColumns::Text);
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(editor.cell(2, BankColumns::Text), u"第一题"_s);
    // Delete empties the same one-cell selection, so the pasted text is gone again.
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(editor.cell(2, BankColumns::Text), QString());

    // Editing a question keeps its line breaks.
    m_window->editor().setCell(0, BankColumns::Text, u"第一行\n第二行"_s);
    selectCell(grid, 0, BankColumns::Text);
    grid->edit(grid->currentIndex());
    // End moves past the last character, so "!" is added after the second line instead of
    // replacing the text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), u"!"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(editor.cell(0, BankColumns::Text), u"第一行\n第二行!"_s);

    // Ctrl+V is the contest's: it pastes nothing into the grid.
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    // Row 2 stays empty even though the clipboard still holds "第一题\n".
    QCOMPARE(editor.cell(2, BankColumns::Text), QString());
}

void TestBankWindow::escapeDiscardsTheEdits()
{
    // Taken before the window opens, to show that neither the text edit nor the 按钮1 click reaches
    // storage.
    const Rows before = stored(*m_contest);
    openWindow();
    m_window->editor().setCell(0, BankColumns::Text, u"改过"_s);
    // 按钮1 changes the flags in the editor only; Esc must drop that change along with the text
    // edit.
    QTest::mouseClick(button(u"按钮1"_s), Qt::LeftButton);
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QCOMPARE(m_window->result(), int(QDialog::Rejected));
    QVERIFY(!m_window->isVisible());
    // Destroying the rejected window shows that closing it saves nothing either.
    m_window.reset();
    QCOMPARE(stored(*m_contest), before);
    QVERIFY(m_messages.isEmpty());
}

void TestBankWindow::saveStoresAndAccepts()
{
    openWindow();
    QTest::mouseClick(button(u"按钮1"_s), Qt::LeftButton); // 全部设为未抽
    QCOMPARE(flags(m_window->editor()), (QStringList { u"0"_s, u"0"_s }));
    // 按钮2 saves; success comes with one message that has an empty title.
    QTest::mouseClick(button(u"按钮2"_s), Qt::LeftButton);

    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().title, QString());
    QCOMPARE(m_messages.first().text, u"保存成功，请重新启动软件"_s);
    QCOMPARE(m_window->result(), int(QDialog::Accepted));
    // Only question1's flag changes in storage; question2's was already "0".
    QStringList undrawn = question1;
    undrawn[5] = u"0"_s;
    QCOMPARE(stored(*m_contest), (Rows { undrawn, question2 }));

    // In a rehearsal's copy the message says the real bank is untouched.
    m_contest->writePicture(QString::fromLatin1(RehearsalFolder::markerName), "12345\n");
    m_messages.clear();
    // Replaces the accepted window with a new one that sees the marker.
    openWindow();
    QTest::mouseClick(button(u"按钮2"_s), Qt::LeftButton);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().text, u"保存成功，请重新启动软件（彩排：只改了彩排副本，正式题库未改）"_s);
}

void TestBankWindow::failedSaveKeepsTheWindowOpen()
{
    openWindow();
    m_window->editor().setCell(0, BankColumns::Text, u"改过"_s);
    DbConnection lock;
    // A second connection holds an exclusive transaction, so the save cannot write while the lock
    // is held.
    QVERIFY(lock.open(m_contest->databasePath()));
    QVERIFY(lock.execute(u"BEGIN EXCLUSIVE"_s));
    QTest::mouseClick(button(u"按钮2"_s), Qt::LeftButton);
    // Released only after the click, because the save runs inside the click handler.
    lock.close();

    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().title, u"错误"_s);
    QVERIFY(m_window->isVisible());
    // A failed save leaves the window open and the unsaved edit still in the editor, so the user
    // can try again.
    QCOMPARE(m_window->editor().cell(0, BankColumns::Text), u"改过"_s);
    QCOMPARE(stored(*m_contest), (Rows { question1, question2 }));
}

// What the import does with them is tst_spreadsheetbuttons'.
void TestBankWindow::spreadsheetButtonsSendTheirRequests()
{
    openWindow();
    QSignalSpy templateSpy(m_window.get(), &BankWindow::templateRequested);
    QSignalSpy importSpy(m_window.get(), &BankWindow::importRequested);
    // The opener reports success, so opening the template raises no message.
    SpreadsheetButtons::setUrlOpenerForTesting([](const QUrl &) { return true; });
    // The template must exist, or 按钮5 reports it missing and the check for no messages fails.
    m_contest->writePicture(u"题库.xls"_s, "template");
    SpreadsheetButtons::setNextFileNameForTesting(QString()); // the dialog cancelled
    QTest::mouseClick(button(u"按钮5"_s), Qt::LeftButton);
    QTest::mouseClick(button(u"按钮4"_s), Qt::LeftButton);
    SpreadsheetButtons::setUrlOpenerForTesting({});
    QCOMPARE(templateSpy.count(), 1);
    // Each click emits its signal once, even though the import dialog was cancelled.
    QCOMPARE(importSpy.count(), 1);
    QVERIFY(m_messages.isEmpty());
}

QTEST_MAIN(TestBankWindow)
#include "tst_bankwindow.moc"
