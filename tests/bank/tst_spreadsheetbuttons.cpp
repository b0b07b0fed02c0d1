// The bank window's spreadsheet buttons: the template opened or a message
// naming it, and a workbook imported into the grid by the program run as its
// import child, replacing it whole, or a message and the grid as it was,
// unsaved rows included, whatever became of the child.
#include "BackgroundImport.h"
#include "BankFixture.h"
#include "BankGrid.h"
#include "BankWindow.h"
#include "HangingChild.h"
#include "ImportChild.h"
#include "MessageBox.h"
#include "SpreadsheetButtons.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace Qt::StringLiterals;
using namespace BankFixture;

using Rows = QList<QStringList>;

namespace {

const QString fixtures = QStringLiteral(QUIZHOST_FIXTURES);
const QStringList oldQuestion { u"抢答题"_s, u"旧题库的题目，不该留在导入的行里"_s, u"旧答案"_s, u"99"_s, u"10"_s,
    u"1"_s };

struct Message
{
    QString title;
    QString text;
};

void useTheProgramAsChild()
{
    BackgroundImport::setChildForTesting(
        QStringLiteral(QUIZHOST_PROGRAM), { QString::fromLatin1(ImportChild::option) });
}

} // namespace

class TestSpreadsheetButtons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void importReplacesTheGridAndSaves();
    void importShowsColumnsPastG();
    void unreadableFileLeavesTheGrid_data();
    void unreadableFileLeavesTheGrid();
    void cancelledDialogDoesNothing();
    void cancelledImportLeavesTheGrid();
    void deadChildLeavesTheGridAndUnsavedRows_data();
    void deadChildLeavesTheGridAndUnsavedRows();
    void fastImportLeavesNoProgressBox();
    void openTemplate_data();
    void openTemplate();

private:
    void openWindow();
    void clickImport(const QString &path);
    Rows gridRows() const { return grid(m_window->editor()); }

    std::unique_ptr<TempContest> m_contest;
    std::unique_ptr<BankWindow> m_window;
    QList<Message> m_messages;
    int m_messageOpenMs = 0; // how long a message stays open, its events running
};

void TestSpreadsheetButtons::init()
{
    m_contest = std::make_unique<TempContest>();
    QVERIFY2(m_contest->isValid(), qPrintable(m_contest->error()));
    // More rows than any fixture, so a kept cell of the old bank would show.
    for (int i = 0; i < 5; ++i)
        add(*m_contest, oldQuestion);
    m_messages.clear();
    MessageBox::setHandlerForTesting([this](const QString &title, const QString &text) {
        m_messages.append({ title, text });
        // As a real message box does: the window's events go on while it is up.
        if (m_messageOpenMs > 0) {
            QEventLoop loop;
            QTimer::singleShot(m_messageOpenMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
    });
    m_messageOpenMs = 0;
    useTheProgramAsChild();
    openWindow();
}

void TestSpreadsheetButtons::cleanup()
{
    m_window.reset();
    m_contest.reset();
    MessageBox::setHandlerForTesting({});
    SpreadsheetButtons::setUrlOpenerForTesting({});
    BackgroundImport::setChildForTesting({}, {});
    BackgroundImport::setTimeLimitForTesting(0);
}

void TestSpreadsheetButtons::openWindow()
{
    m_window = std::make_unique<BankWindow>(m_contest->folder());
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestSpreadsheetButtons::clickImport(const QString &path)
{
    SpreadsheetButtons::setNextFileNameForTesting(path);
    QTest::mouseClick(m_window->findChild<QPushButton *>(u"按钮4"_s), Qt::LeftButton);
}

void TestSpreadsheetButtons::importReplacesTheGridAndSaves()
{
    clickImport(fixtures + u"/only_a_to_f.xlsx"_s);
    QTRY_COMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.at(0).title, QString());
    QCOMPARE(m_messages.at(0).text, u"导入成功\n共导入 2 道题。"_s);
    const Rows imported { { u"必答题"_s, u"问题一"_s, u"答案一"_s, u"30"_s, u"10"_s, u"0"_s },
        { u"风险题"_s, u"问题二"_s, u"答案二"_s, u"45"_s, u"20"_s, u"0"_s } };
    // Nothing of the old bank's five rows is left; the flags column is there with "0".
    QCOMPARE(gridRows().mid(0, 2), imported);
    QVERIFY(m_window->editor().rowCount() <= 3);
    QCOMPARE(m_window->editor().titles().mid(0, 3), (QStringList { u"题号"_s, u"题型"_s, u"题目"_s }));

    QVERIFY(m_window->grid()->isEnabled());
    QVERIFY(m_window->editor().saveBank());
    QCOMPARE(stored(*m_contest), imported);
}

void TestSpreadsheetButtons::importShowsColumnsPastG()
{
    clickImport(fixtures + u"/column27.xls"_s);
    QTRY_COMPARE(m_messages.size(), 1);
    const BankEditor &editor = m_window->editor();
    QCOMPARE(editor.columnCount(), 27);
    QCOMPARE(m_window->grid()->model()->columnCount(), 27);
    QCOMPARE(editor.titles().at(26), u"备注"_s);
    QCOMPARE(editor.titles().at(7), u"H"_s);
    QCOMPARE(editor.cell(0, 26), u"额外的说明"_s);
    const QModelIndex extra = m_window->grid()->model()->index(0, 26);
    QVERIFY(!(extra.flags() & Qt::ItemIsEditable));
    // Reached by scrolling, at a readable width.
    QCOMPARE(m_window->grid()->columnWidth(26), 80);
    QCOMPARE(m_window->grid()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QVERIFY(m_window->editor().saveBank());
    QCOMPARE(stored(*m_contest), (Rows { { u"必答题"_s, u"问题一"_s, u"答案一"_s, u"30"_s, u"10"_s, u"0"_s } }));
}

void TestSpreadsheetButtons::unreadableFileLeavesTheGrid_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("corrupt") << "PK\x03\x04 not really a workbook"_ba;
    QTest::newRow("empty") << QByteArray();
}

void TestSpreadsheetButtons::unreadableFileLeavesTheGrid()
{
    QFETCH(QByteArray, bytes);
    const Rows before = gridRows();
    m_contest->writePicture(u"坏的.xlsx"_s, bytes);
    const QString path = m_contest->filePath(u"坏的.xlsx"_s);
    clickImport(path);
    QTRY_COMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.at(0).title, u"错误"_s);
    QVERIFY2(m_messages.at(0).text.startsWith(u"无法导入文件“"_s + QDir::toNativeSeparators(path) + u"”："_s),
        qPrintable(m_messages.at(0).text));
    QCOMPARE(gridRows(), before);
}

void TestSpreadsheetButtons::cancelledDialogDoesNothing()
{
    const Rows before = gridRows();
    clickImport(QString());
    QTest::qWait(100);
    QVERIFY(m_messages.isEmpty());
    QVERIFY(!m_window->findChild<SpreadsheetButtons *>()->isImporting());
    QCOMPARE(gridRows(), before);
}

// While the reader works the grid takes no edits; the busy box shows soon
// (0.4 s in), not after the four seconds a busy QProgressDialog waits by itself.
void TestSpreadsheetButtons::cancelledImportLeavesTheGrid()
{
    const Rows before = gridRows();
    const QStringList busyButtons { u"按钮4"_s, u"按钮2"_s, u"按钮1"_s };
    QElapsedTimer clock;
    clock.start();
    HangingChild child; // reads until it is killed
    clickImport(fixtures + u"/basic.xlsx"_s);
    const pid_t pid = child.pid();
    QVERIFY(pid > 0);
    auto *buttons = m_window->findChild<SpreadsheetButtons *>();
    QVERIFY(buttons->isImporting());
    QVERIFY(!m_window->grid()->isEnabled());
    for (const QString &name : busyButtons)
        QVERIFY2(!m_window->findChild<QPushButton *>(name)->isEnabled(), qPrintable(name));
    QTest::keyClicks(m_window->grid(), u"x"_s);
    QTest::keyClick(m_window->grid(), Qt::Key_Delete);
    QTest::mouseClick(m_window->findChild<QPushButton *>(u"按钮1"_s), Qt::LeftButton);
    QCOMPARE(gridRows(), before);

    QProgressDialog *progress = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (progress = m_window->findChild<QProgressDialog *>(u"导入进度"_s)) && progress->isVisible(), 3000);
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
    QVERIFY(!buttons->isImporting());
    progress = m_window->findChild<QProgressDialog *>(u"导入进度"_s);
    QVERIFY(!progress || !progress->isVisible());
    QVERIFY(m_window->grid()->isEnabled());
    for (const QString &name : busyButtons)
        QVERIFY2(m_window->findChild<QPushButton *>(name)->isEnabled(), qPrintable(name));
    // The child is killed at once, and its end changes nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!HangingChild::isRunning(pid), 2000);
    QTest::qWait(100);
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(gridRows(), before);
}

void TestSpreadsheetButtons::deadChildLeavesTheGridAndUnsavedRows_data()
{
    QTest::addColumn<bool>("killed"); // else: past the time limit
    QTest::newRow("killed mid-read") << true;
    QTest::newRow("time limit") << false;
}

// The child dies as the system's out-of-memory killer would end it, or runs
// past its time: the message names the file, the rows typed since the last
// save are all still there, and the editor takes edits again.
void TestSpreadsheetButtons::deadChildLeavesTheGridAndUnsavedRows()
{
    QFETCH(bool, killed);
    BankEditor &editor = m_window->editor();
    QVERIFY(editor.setCell(0, 2, u"改过但没有保存的题目"_s));
    const int spare = editor.rowCount() - 1;
    QVERIFY(editor.setCell(spare, 1, u"必答题"_s));
    QVERIFY(editor.setCell(spare, 2, u"新打的一道题"_s));
    const Rows before = gridRows();
    QCOMPARE(before.at(0).value(1), u"改过但没有保存的题目"_s);
    QCOMPARE(before.at(spare).value(1), u"新打的一道题"_s);

    HangingChild child;
    BackgroundImport::setTimeLimitForTesting(killed ? 60'000 : 700);
    const QString path = fixtures + u"/basic.xlsx"_s;
    clickImport(path);
    const pid_t pid = child.pid();
    QVERIFY(pid > 0);
    if (killed)
        QCOMPARE(::kill(pid, SIGKILL), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_messages.size(), 1, 10'000);
    QCOMPARE(m_messages.at(0).title, u"错误"_s);
    const QString &text = m_messages.at(0).text;
    QVERIFY2(text.startsWith(u"读取“"_s + QDir::toNativeSeparators(path) + u"”时出错："_s), qPrintable(text));
    QVERIFY2(text.contains(killed ? u"意外终止"_s : u"秒仍未读完"_s), qPrintable(text));
    QTRY_VERIFY_WITH_TIMEOUT(!HangingChild::isRunning(pid), 2000);
    QCOMPARE(gridRows(), before);
    QVERIFY(!m_window->findChild<SpreadsheetButtons *>()->isImporting());
    QVERIFY(m_window->grid()->isEnabled());
    const auto *progress = m_window->findChild<QProgressDialog *>(u"导入进度"_s);
    QVERIFY(!progress || !progress->isVisible());
}

// A read that ends before the progress box's delay: the box must not come up
// afterwards, over the window, while the success message is open.
void TestSpreadsheetButtons::fastImportLeavesNoProgressBox()
{
    m_messageOpenMs = 800;
    clickImport(fixtures + u"/only_a_to_f.xlsx"_s);
    QTRY_COMPARE(m_messages.size(), 1);
    const auto *progress = m_window->findChild<QProgressDialog *>(u"导入进度"_s);
    QVERIFY(!progress || !progress->isVisible());
    QVERIFY(m_window->grid()->isEnabled());
}

void TestSpreadsheetButtons::openTemplate_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message");
    QTest::newRow("opened") << true << true << QString();
    QTest::newRow("missing") << false << true << u"找不到题库模板：\n"_s;
    QTest::newRow("no application") << true << false << u"没有能打开题库模板的程序，请用表格程序打开：\n"_s;
}

void TestSpreadsheetButtons::openTemplate()
{
    QFETCH(bool, present);
    QFETCH(bool, opens);
    QFETCH(QString, message);
    if (present)
        m_contest->writePicture(u"题库.xls"_s, "template");
    const QString path = QDir::toNativeSeparators(m_contest->filePath(u"题库.xls"_s));
    QList<QUrl> opened;
    SpreadsheetButtons::setUrlOpenerForTesting([&](const QUrl &url) {
        opened << url;
        return opens;
    });
    QTest::mouseClick(m_window->findChild<QPushButton *>(u"按钮5"_s), Qt::LeftButton);
    if (message.isEmpty()) {
        QVERIFY(m_messages.isEmpty());
    } else {
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.at(0).title, u"错误"_s);
        QCOMPARE(m_messages.at(0).text, message + path);
    }
    QCOMPARE(opened, present ? QList<QUrl> { QUrl::fromLocalFile(path) } : QList<QUrl>());
}

QTEST_MAIN(TestSpreadsheetButtons)
#include "tst_spreadsheetbuttons.moc"
