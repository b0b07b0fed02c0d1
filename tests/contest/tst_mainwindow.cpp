/*
 * Tests the contest window that ContestApp builds: what it shows first, how its controls are
 * stacked, the fonts it takes from settings, the errors it reports at start, and how clicks,
 * runCommand, dispatchHotkey and key presses change ContestState. makeWindow creates the app,
 * shows its main window and pumps events once, and each test then finds child widgets and timers
 * by object name. init gives every test a fresh temporary contest with settings q=28, a=40 and
 * max=300. It also sends MessageBox to a handler that records titles and texts, so reports can be
 * compared as lists. Tests that need real boxes clear that handler.
 */
#include "BuzzerPanel.h"
#include "ContestApp.h"
#include "ContestDatabase.h"
#include "GlobalHotkeys.h"
#include "ImageButton.h"
#include "ImmutableFile.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "TempContest.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The contest screen's window: its first state and the wiring of clicks to commands.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void firstState_data();
    void firstState();
    void overlappingControlsStackInOrder();
    void fontSizesComeFromSettings();
    void missingFontSizesFallBackToDefault();
    void hugeFontSizeIsCapped();
    void missingDatabaseIsReportedAtStart();
    void databaseWithoutTablesIsReportedAtStart();
    void readOnlyFolderIsReportedAtStart();
    void refusedCombinationsOfEveryPartAreNamedAtStart();
    void clicksRunCommands();
    void typeButtonShowsTheChosenType();
    void messagesDoNotStopTheCommandAndComeOneAtATime();
    void messageOverAScreenClosedUnderItLeavesTheHotkeysWorking();
    void escapeClosesWindowAndConnection();

private:
    // Titles and texts are kept in parallel, one entry per message, in the order the messages were
    // raised.
    struct Messages
    {
        QStringList titles;
        QStringList texts;
    };
    MainWindow *makeWindow();
    // Reads the contest screen's state owned by m_app, so it is valid only after makeWindow or
    // another call has created m_app.
    ContestState &state() { return m_app->contestScreen().state(); }

    std::unique_ptr<TempContest> m_contest;
    std::unique_ptr<ContestApp> m_app;
    Messages m_messages;
};

void TestMainWindow::init()
{
    m_contest = std::make_unique<TempContest>();
    QVERIFY2(m_contest->isValid(), qPrintable(m_contest->error()));
    m_contest->useWorkingDirectory();
    // Settings are written before the app exists, so each test that rewrites them must do so
    // before makeWindow.
    m_contest->writeSettings("[myset]\nq=28\na=40\nmax=300\n");
    m_messages = {};
    // The lambda captures this, and cleanup clears the handler before anything else is destroyed.
    MessageBox::setHandlerForTesting([this](const QString &title, const QString &text) {
        m_messages.titles << title;
        m_messages.texts << text;
    });
}

void TestMainWindow::cleanup()
{
    MessageBox::setHandlerForTesting({});
    // The app goes before m_contest, so the app and the connection it holds are gone before the
    // temporary contest is removed.
    m_app.reset();
    m_contest.reset();
}

MainWindow *TestMainWindow::makeWindow()
{
    m_app = std::make_unique<ContestApp>();
    MainWindow *window = &m_app->mainWindow();
    window->show();
    // Start-up reports (missing bank, missing table, read-only folder, refused combinations)
    // appear only after this call, so tests read m_messages once makeWindow returns.
    QCoreApplication::processEvents(); // the start-up check runs once the window is up
    return window;
}

void TestMainWindow::firstState_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("text");

    // none is a null QString, which skips the text check below; u""_s is empty but not null, so it
    // requires an empty label.
    const QString none;
    QTest::newRow("title strip") << u"图片框7"_s << QRect(0, 0, 1024, 125) << true << none;
    QTest::newRow("type line") << u"透明标签7"_s << QRect(280, 157, 552, 32) << true << u""_s;
    QTest::newRow("question card") << u"问题背景"_s << QRect(253, 183, 752, 472) << true << none;
    QTest::newRow("question text") << u"透明标签2"_s << QRect(47, 49, 679, 384) << true << u""_s;
    QTest::newRow("answer card") << u"答案背景"_s << QRect(254, 185, 752, 472) << false << none;
    QTest::newRow("answer text") << u"透明标签5"_s << QRect(302, 234, 679, 384) << false << u""_s;
    QTest::newRow("badge 10") << u"分值按钮1"_s << QRect(312, 321, 204, 191) << false << u"10"_s;
    QTest::newRow("badge 20") << u"分值按钮2"_s << QRect(529, 321, 204, 191) << false << u"20"_s;
    QTest::newRow("badge 30") << u"分值按钮3"_s << QRect(747, 321, 204, 191) << false << u"30"_s;
    QTest::newRow("countdown plate") << u"图片框4"_s << QRect(9, 165, 224, 127) << true << none;
    QTest::newRow("countdown") << u"透明标签3"_s << QRect(15, 18, 192, 80) << true << u"0"_s;
    QTest::newRow("必答题") << u"超级按钮1"_s << QRect(30, 337, 180, 68) << true << u"必答题"_s;
    QTest::newRow("抢答题") << u"超级按钮3"_s << QRect(30, 431, 180, 68) << true << u"抢答题"_s;
    QTest::newRow("风险题") << u"超级按钮2"_s << QRect(30, 523, 180, 68) << true << u"风险题"_s;
    QTest::newRow("计时") << u"超级按钮4"_s << QRect(23, 630, 90, 40) << true << u"计时"_s;
    QTest::newRow("录分") << u"超级按钮5"_s << QRect(127, 630, 90, 40) << true << u"录分"_s;
    QTest::newRow("题库") << u"超级按钮6"_s << QRect(23, 684, 90, 40) << true << u"题库"_s;
    QTest::newRow("设置") << u"超级按钮7"_s << QRect(127, 684, 90, 40) << true << u"设置"_s;
    QTest::newRow("随机出题") << u"超级按钮8"_s << QRect(402, 675, 210, 60) << true << u"随机出题"_s;
    QTest::newRow("显隐答案") << u"超级按钮9"_s << QRect(658, 675, 210, 60) << true << u"显隐答案"_s;
    QTest::newRow("count line") << u"透明标签6"_s << QRect(16, 736, 208, 16) << true << u""_s;
    // This 16x16 label sits at x = -24, left of the window's area, yet it still counts as visible
    // to the window.
    QTest::newRow("hotkey target") << u"标签20"_s << QRect(-24, 328, 16, 16) << true << none;
}

void TestMainWindow::firstState()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, visible);
    QFETCH(QString, text);

    auto window = makeWindow();
    // Every row also checks the window itself: 1024x768, frameless, with its top at y = 0.
    QCOMPARE(window->size(), QSize(1024, 768));
    QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(window->y(), 0);

    auto *control = window->findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->isVisibleTo(window), visible);
    // Text is compared for a QLabel only when the row's text is not null; for an ImageButton it is
    // compared through accessibleName instead.
    if (auto *label = qobject_cast<QLabel *>(control); label && !text.isNull())
        QCOMPARE(label->text(), text);
    if (auto *button = qobject_cast<ImageButton *>(control))
        QCOMPARE(button->accessibleName(), text);

    // With the default contest there is no start-up message, the clock 时钟1 is stopped, and no type
    // or value has been chosen.
    QVERIFY(m_messages.titles.isEmpty());
    const auto *clock = window->findChild<QTimer *>(u"时钟1"_s);
    QVERIFY(clock);
    QVERIFY(!clock->isActive());
    QCOMPARE(state().currentType, QString());
    QCOMPARE(state().currentValue, 0);
}

void TestMainWindow::overlappingControlsStackInOrder()
{
    auto window = makeWindow();
    // Siblings later in the child list are drawn over the earlier ones.
    const QObjectList children = window->children();
    // depth is a position among the window's direct children; a widget found deeper in the tree
    // gives -1 and would break the ordering check.
    auto depth = [&](const QString &name) { return children.indexOf(window->findChild<QWidget *>(name)); };
    const QStringList topDown { u"透明标签7"_s, u"透明标签5"_s, u"答案背景"_s, u"分值按钮3"_s, u"分值按钮2"_s,
        u"分值按钮1"_s, u"问题背景"_s };
    // Each name must sit above the next, so 透明标签7 is on top and 问题背景 is at the bottom.
    for (qsizetype i = 1; i < topDown.size(); ++i)
        QVERIFY2(depth(topDown[i - 1]) > depth(topDown[i]), qPrintable(topDown[i - 1] + u" over "_s + topDown[i]));
    // These two labels are children of their cards, which is why firstState gives them small
    // offsets (47,49 and 15,18) relative to those parents.
    QCOMPARE(window->findChild<QWidget *>(u"透明标签2"_s)->parentWidget()->objectName(), u"问题背景"_s);
    QCOMPARE(window->findChild<QWidget *>(u"透明标签3"_s)->parentWidget()->objectName(), u"图片框4"_s);
}

void TestMainWindow::fontSizesComeFromSettings()
{
    auto window = makeWindow();
    const QFont question = window->findChild<QLabel *>(u"透明标签2"_s)->font();
    const QFont answer = window->findChild<QLabel *>(u"透明标签5"_s)->font();
    // Point sizes become pixels at 96 per 72 using integer division: 28 gives 37 px and 40 gives
    // 53 px.
    QCOMPARE(question.pixelSize(), 28 * 96 / 72);
    QCOMPARE(answer.pixelSize(), 40 * 96 / 72);
    QVERIFY(question.bold());
    QCOMPARE(question.family(), u"宋体"_s);

    const QLabel *countdown = window->findChild<QLabel *>(u"透明标签3"_s);
    QCOMPARE(countdown->font().family(), u"Arial Black"_s);
    // The countdown's 80 px and the type line's 20 px do not depend on the settings.
    QCOMPARE(countdown->font().pixelSize(), 80);
    QCOMPARE(countdown->alignment(), Qt::AlignCenter);
    QCOMPARE(window->findChild<QLabel *>(u"透明标签7"_s)->font().pixelSize(), 20);
}

void TestMainWindow::missingFontSizesFallBackToDefault()
{
    // q is not a number and a is missing, so both labels fall back to defaultTextPointSize,
    // converted the same way.
    m_contest->writeSettings("[myset]\nq=abc\nmax=300\n");
    auto window = makeWindow();
    const int fallback = MainWindow::defaultTextPointSize * 96 / 72;
    QCOMPARE(window->findChild<QLabel *>(u"透明标签2"_s)->font().pixelSize(), fallback);
    QCOMPARE(window->findChild<QLabel *>(u"透明标签5"_s)->font().pixelSize(), fallback);
}

void TestMainWindow::hugeFontSizeIsCapped()
{
    // q does not fit in an int, and a=400 would give 533 px after conversion, yet both labels end
    // at 400 px; this settings file has no max key.
    m_contest->writeSettings("[myset]\nq=99999999999\na=400\n");
    auto window = makeWindow();
    QCOMPARE(window->findChild<QLabel *>(u"透明标签2"_s)->font().pixelSize(), 400);
    QCOMPARE(window->findChild<QLabel *>(u"透明标签5"_s)->font().pixelSize(), 400);
}

void TestMainWindow::missingDatabaseIsReportedAtStart()
{
    // The bank is removed before start, so the window must report a single 错误 message naming its
    // path and must not create the file.
    m_contest->removeFile(u"data.mdb"_s);
    makeWindow();
    QCOMPARE(m_messages.titles, QStringList { u"错误"_s });
    QVERIFY2(m_messages.texts.first().contains(m_contest->databasePath()), qPrintable(m_messages.texts.first()));
    QVERIFY2(!QFile::exists(m_contest->databasePath()), "a missing bank must not be created");
}

void TestMainWindow::databaseWithoutTablesIsReportedAtStart()
{
    // With the table 分数 dropped, the start-up message must name that table.
    m_contest->execute(u"drop table 分数"_s);
    makeWindow();
    QCOMPARE(m_messages.titles, QStringList { u"错误"_s });
    QVERIFY2(m_messages.texts.first().contains(u"分数"_s), qPrintable(m_messages.texts.first()));
}

// The bank opens, but no journal can be made beside it: said at start, not at
// the first draw in front of the audience.
void TestMainWindow::readOnlyFolderIsReportedAtStart()
{
    // The folder is made immutable for as long as readOnly exists; where that is not possible the
    // test is skipped.
    ImmutableFile readOnly(m_contest->folder());
    if (!readOnly.isLocked())
        QSKIP("chattr +i is not available here");
    makeWindow();
    QCOMPARE(m_messages.titles, QStringList { u"错误"_s });
    const QString text = m_messages.texts.first();
    QVERIFY2(text.contains(u"不能写入"_s) && text.contains(QFileInfo(m_contest->folder()).absoluteFilePath()),
        qPrintable(text));
}

// The buzzers (Ctrl+K) and 扫码加入 (F6) take their combinations after the
// contest screen: what is refused to them is named at start with the rest.
void TestMainWindow::refusedCombinationsOfEveryPartAreNamedAtStart()
{
    // The app is built without showing its window, so the combinations below are taken before the
    // start-up check that runs on show.
    m_app = std::make_unique<ContestApp>();
    GlobalHotkeys *hotkeys = m_app->mainWindow().hotkeys();
    QVERIFY(hotkeys);
    // Held already, as another program would hold them: the buzzers' Ctrl+K, and F6 taken twice.
    QVERIFY(!hotkeys->registerHotkey({ BuzzerPanel::hostKey, u"开始抢答"_s }));
    // F6 is taken once here, so the second request for it is refused.
    QVERIFY(hotkeys->registerHotkey({ QKeyCombination(Qt::Key_F6), u"扫码加入"_s }));
    QVERIFY(!hotkeys->registerHotkey({ QKeyCombination(Qt::Key_F6), u"扫码加入"_s }));
    m_app->mainWindow().show();
    QCoreApplication::processEvents();
    // Every refused combination appears in a single message, joined with 、 in the order they were
    // refused: Ctrl+K, then F6.
    QCOMPARE(m_messages.texts,
        QStringList {
            u"以下组合键已被其他程序占用，在本程序中不起作用：Ctrl+K、F6。\n其余组合键和窗口上的按钮照常可用。"_s });
}

void TestMainWindow::clicksRunCommands()
{
    // Two 必答题 questions; after a draw the countdown label reads 30, the value given as the fourth
    // argument.
    m_contest->addQuestion(u"必答题"_s, u"第一题"_s, u"甲"_s, u"30"_s);
    m_contest->addQuestion(u"必答题"_s, u"第二题"_s, u"乙"_s, u"30"_s);
    auto window = makeWindow();
    auto click = [&](const QString &name) {
        auto *button = window->findChild<ImageButton *>(name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    };
    auto label = [&](const QString &name) { return window->findChild<QLabel *>(name); };

    click(u"超级按钮1"_s);
    QCOMPARE(label(u"透明标签7"_s)->text(), u"当前题型为必答题，回答正确加分，回答错误不加分不扣分。"_s);
    QCOMPARE(label(u"透明标签6"_s)->text(), u"题库中还有2道该未抽过的该类型题"_s);

    click(u"超级按钮8"_s);
    // Drawing one question lowers the count line from 2 to 1.
    QCOMPARE(label(u"透明标签6"_s)->text(), u"题库中还有1道该未抽过的该类型题"_s);
    QVERIFY(label(u"透明标签2"_s)->text().endsWith(u"题"_s));
    QCOMPARE(label(u"透明标签3"_s)->text(), u"30"_s);

    click(u"超级按钮9"_s);
    QVERIFY(label(u"透明标签5"_s)->isVisibleTo(window));
    QVERIFY(window->findChild<QWidget *>(u"答案背景"_s)->isVisibleTo(window));

    click(u"超级按钮4"_s);
    const auto *clock = window->findChild<QTimer *>(u"时钟1"_s);
    QVERIFY(clock->isActive());
    // After 计时 the clock ticks once every 1000 ms.
    QCOMPARE(clock->interval(), 1000);

    click(u"超级按钮2"_s);
    // Choosing 风险题 stops the running clock and shows all three value badges.
    QVERIFY(!clock->isActive());
    for (int i = 1; i <= 3; ++i)
        QVERIFY(window->findChild<QWidget *>(u"分值按钮%1"_s.arg(i))->isVisibleTo(window));
    // 分值按钮2 sets currentValue to 20 while the type stays 风险题.
    click(u"分值按钮2"_s);
    QCOMPARE(state().currentType, u"风险题"_s);
    QCOMPARE(state().currentValue, 20);
    // No risk question in the bank: both the type and the value say so.
    QCOMPARE(m_messages.texts, QStringList(2, u"无未抽过的该类型题，请添加！"_s));
}

// However the type was chosen (a click, a hotkey, the host window's
// command), its button stays lit and says so to assistive technology.
void TestMainWindow::typeButtonShowsTheChosenType()
{
    auto window = makeWindow();
    auto button = [&](const QString &name) { return window->findChild<ImageButton *>(name); };
    // lit collects the text of each type button that is both current and highlighted, so a correct
    // state yields exactly one name.
    auto lit = [&] {
        QStringList names;
        for (const QString &name : { u"超级按钮1"_s, u"超级按钮3"_s, u"超级按钮2"_s }) {
            if (button(name)->isCurrent() && button(name)->isHighlighted())
                names << button(name)->text();
        }
        return names;
    };
    QCOMPARE(lit(), QStringList {});

    window->contestScreen().runCommand(ContestCommand::TypeBuzzer); // F2
    QCOMPARE(lit(), QStringList { u"抢答题"_s });
    // The button that is current carries the description 当前选择, and it loses it once another type
    // is chosen.
    QCOMPARE(button(u"超级按钮3"_s)->accessibleDescription(), u"当前选择"_s);
    QTest::mouseClick(button(u"超级按钮1"_s), Qt::LeftButton);
    QCOMPARE(lit(), QStringList { u"必答题"_s });
    QVERIFY(button(u"超级按钮3"_s)->accessibleDescription().isEmpty());
    // runFrom runs selectRiskType as the host window's command would, not through a click.
    m_app->runFrom(window, [&] { window->contestScreen().selectRiskType(); }); // the host's 风险题
    QCOMPARE(lit(), QStringList { u"风险题"_s });
    window->contestScreen().runCommand(ContestCommand::RiskValue20);
    // Choosing a risk value keeps 风险题 lit.
    QCOMPARE(lit(), QStringList { u"风险题"_s });
}

// The boxes of the program's messages that are up now.
static QList<QMessageBox *> openBoxes()
{
    QList<QMessageBox *> boxes;
    // Only visible QMessageBox top-level widgets are counted, so a box that has been answered and
    // hidden is not listed.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible())
            boxes << box;
    }
    return boxes;
}

// A command that raises a message has gone on when its box appears; a
// second message waits until the first box is answered.
void TestMainWindow::messagesDoNotStopTheCommandAndComeOneAtATime()
{
    // The recording handler is cleared so that real boxes are shown.
    MessageBox::setHandlerForTesting({});
    m_contest->addQuestion(u"必答题"_s, u"唯一的题"_s);
    MainWindow *window = makeWindow();
    ContestScreen &screen = window->contestScreen();

    screen.runCommand(ContestCommand::TypeBuzzer); // none in the bank: a box
    QCOMPARE(screen.state().currentType, u"抢答题"_s);
    // Draw runs while the first box is still open; its message waits instead of opening a second
    // box.
    screen.runCommand(ContestCommand::Draw); // none again: a second message
    QList<QMessageBox *> boxes = openBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first()->text(), u"无未抽过的该类型题，请添加！"_s);
    QCOMPARE(boxes.first()->windowModality(), Qt::ApplicationModal);

    // Answering the first box brings up the waiting one.
    boxes.first()->button(QMessageBox::Ok)->click();
    boxes = openBoxes();
    QCOMPARE(boxes.size(), 1); // the draw's, once the first was answered
    boxes.first()->button(QMessageBox::Ok)->click();
    QVERIFY(openBoxes().isEmpty());

    // With the one 必答题 question available no box appears, and the count line shows 1.
    screen.runCommand(ContestCommand::TypeCompulsory);
    QVERIFY(openBoxes().isEmpty());
    QCOMPARE(screen.screen().countLine, u"题库中还有1道该未抽过的该类型题"_s);
}

// A screen over the hall (扫码加入) closed by its key while a message is up
// over it takes the box with it: the contest goes on, its hotkeys work and
// the next message shows.
void TestMainWindow::messageOverAScreenClosedUnderItLeavesTheHotkeysWorking()
{
    MessageBox::setHandlerForTesting({});
    MainWindow *window = makeWindow();
    ContestScreen &screen = window->contestScreen();
    {
        // over lives only inside this block, so it is destroyed at the closing brace together with
        // any box parented to it.
        QDialog over(window);
        bool boxOverIt = false;
        // A zero-delay timer fires while showOverHall is running the dialog, so the hotkey arrives
        // while over is up.
        QTimer::singleShot(0, &over, [&] {
            screen.dispatchHotkey(QKeyCombination(Qt::Key_F2)); // none in the bank: a box
            const QList<QMessageBox *> boxes = openBoxes();
            // The box must be parented to the dialog over the hall, not to the main window.
            boxOverIt = boxes.size() == 1 && boxes.first()->parentWidget() == &over;
            over.reject();
        });
        m_app->showOverHall(over);
        QVERIFY(boxOverIt);
    }
    QCoreApplication::processEvents();
    // Once the dialog is gone and events have been pumped, no box may remain open.
    QVERIFY(openBoxes().isEmpty());

    // F1 must still choose 必答题 and raise a new box, since the bank has no 必答题 question here.
    screen.dispatchHotkey(QKeyCombination(Qt::Key_F1));
    QCOMPARE(screen.state().currentType, u"必答题"_s);
    const QList<QMessageBox *> boxes = openBoxes(); // none in the bank again
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first()->text(), u"无未抽过的该类型题，请添加！"_s);
}

void TestMainWindow::escapeClosesWindowAndConnection()
{
    auto window = makeWindow();
    QVERIFY(m_app->connection().isOpen());
    // A single Escape both hides the window and closes the app's database connection.
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QVERIFY(!m_app->connection().isOpen());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
