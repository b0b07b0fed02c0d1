// The contest screen's ways into the settings window and the cover screen:
// 设置, a double click on the title strip, and F5.

#include "ContestApp.h"
#include "CoverWindow.h"
#include "ImageButton.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "PictureBox.h"
#include "ScreenPlacement.h"
#include "SettingsWindow.h"
#include "TempContest.h"
#include "WhileModal.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSettingsCommands final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test gets a fresh temporary contest that becomes the working directory. Its settings
    // have q=28, which the settings window shows in 编辑框1, and its message boxes are collected into
    // m_messages instead of being shown.
    void init();
    void cleanup();
    void settingsOpenFromButtonAndTitleStrip_data();
    void settingsOpenFromButtonAndTitleStrip();
    void fontSizesEndTheProgram();
    void coverOpensOnceAndHotkeysStillWork();

private:
    MainWindow *makeWindow();
    ContestState &state() const { return m_app->contestScreen().state(); }

    // Temporary contest folder and database, created anew in init().
    std::unique_ptr<TempContest> m_contest;
    std::unique_ptr<ContestApp> m_app;
    // Texts of every message box shown during the current test.
    QStringList m_messages;
};

void TestSettingsCommands::init()
{
    m_contest = std::make_unique<TempContest>();
    QVERIFY2(m_contest->isValid(), qPrintable(m_contest->error()));
    m_contest->useWorkingDirectory();
    m_contest->writeSettings("[myset]\nq=28\na=20\nmax=300\n");
    m_messages.clear();
    MessageBox::setHandlerForTesting([this](const QString &, const QString &text) { m_messages << text; });
}

// The app is destroyed before the temporary contest it was opened on.
void TestSettingsCommands::cleanup()
{
    MessageBox::setHandlerForTesting({});
    m_app.reset();
    m_contest.reset();
}

// Creates the app and shows its main window. processEvents lets the events queued by show() run
// before the test clicks anything.
MainWindow *TestSettingsCommands::makeWindow()
{
    m_app = std::make_unique<ContestApp>();
    MainWindow *window = &m_app->mainWindow();
    window->show();
    QCoreApplication::processEvents();
    return window;
}

void TestSettingsCommands::settingsOpenFromButtonAndTitleStrip_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("设置") << false;
    QTest::newRow("double click on the title strip") << true;
}

void TestSettingsCommands::settingsOpenFromButtonAndTitleStrip()
{
    // Both ways in must open a SettingsWindow without an owner, titled 参数设置. Opening it twice
    // shows that the 99 typed into the first window is gone, because the second window shows 28
    // again.
    QFETCH(bool, doubleClick);
    auto window = makeWindow();
    for (int opening = 0; opening < 2; ++opening) {
        bool seen = false;
        // whileModal runs the callback on the modal window that the following click opens. Escape
        // closes that window without saving.
        whileModal([&](QWidget *modal) {
            auto *settings = qobject_cast<SettingsWindow *>(modal);
            QVERIFY(settings);
            seen = true;
            QCOMPARE(settings->parentWidget(), nullptr); // no owner
            QCOMPARE(settings->windowTitle(), u"参数设置"_s);
            // Nothing typed survives a closing: a new window each time.
            auto *size = settings->findChild<QLineEdit *>(u"编辑框1"_s);
            QCOMPARE(size->text(), u"28"_s);
            size->setText(u"99"_s);
            QTest::keyClick(settings, Qt::Key_Escape);
        });
        if (doubleClick)
            QTest::mouseDClick(window->findChild<PictureBox *>(u"图片框7"_s), Qt::LeftButton);
        else
            QTest::mouseClick(window->findChild<ImageButton *>(u"超级按钮7"_s), Qt::LeftButton);
        QVERIFY(seen);
    }
    QVERIFY(window->isVisible());
    QVERIFY(m_messages.isEmpty());
}

// Saving a new font size (40 in 编辑框1, then 按钮6) must give the restart message, hide the main
// window and close the connection. The settings file must change only in q.
void TestSettingsCommands::fontSizesEndTheProgram()
{
    auto window = makeWindow();
    whileModal([](QWidget *modal) {
        QVERIFY(qobject_cast<SettingsWindow *>(modal));
        modal->findChild<QLineEdit *>(u"编辑框1"_s)->setText(u"40"_s);
        QTest::mouseClick(modal->findChild<QPushButton *>(u"按钮6"_s), Qt::LeftButton);
    });
    QTest::mouseClick(window->findChild<ImageButton *>(u"超级按钮7"_s), Qt::LeftButton);
    QCOMPARE(m_messages, QStringList { u"设置成功，请重新启动软件"_s });
    QVERIFY(!window->isVisible());
    QVERIFY(!m_app->connection().isOpen());
    QCOMPARE(m_contest->settingsText(), QByteArray("[myset]\nq=40\na=20\nmax=300\n"));
}

void TestSettingsCommands::coverOpensOnceAndHotkeysStillWork()
{
    // The question is added and the compulsory type selected before the cover opens, so that the
    // draw hotkey pressed under the cover has a question to draw.
    m_contest->addQuestion(u"必答题"_s, u"封面后的题目"_s, u"答案"_s, u"30"_s);
    auto window = makeWindow();
    ContestScreen &screen = window->contestScreen();
    screen.dispatchHotkey(hotkeyRow(ContestCommand::TypeCompulsory).keys);
    const QKeyCombination f5 = hotkeyRow(ContestCommand::CoverScreen).keys;

    bool seen = false;
    whileModal([&](QWidget *modal) {
        auto *cover = qobject_cast<CoverWindow *>(modal);
        QVERIFY(cover);
        seen = true;
        // The cover window is a child of the main window and covers the screen area returned by
        // ScreenPlacement for that window.
        QCOMPARE(cover->parentWidget(), window); // owned by the contest screen
        QCOMPARE(cover->geometry(), ScreenPlacement::screenArea(window));
        // F5 again does nothing; the draw hotkey acts on the contest screen behind.
        screen.dispatchHotkey(f5);
        QCOMPARE(window->findChildren<CoverWindow *>().size(), 1);
        screen.dispatchHotkey(hotkeyRow(ContestCommand::Draw).keys);
        // The draw marks question 1 with flag 1 even though the cover is in front.
        QCOMPARE(m_contest->questionFlag(1), u"1"_s);
        QTest::keyClick(cover, Qt::Key_Escape);
    });
    screen.dispatchHotkey(f5);
    QVERIFY(seen);
    // After Escape the cover is gone, not just hidden. The contest screen then shows the drawn
    // question's text in 透明标签2.
    QVERIFY(window->findChildren<CoverWindow *>().isEmpty());
    QVERIFY(window->isVisible());
    QCOMPARE(window->findChild<QLabel *>(u"透明标签2"_s)->text(), u"封面后的题目"_s);
    QVERIFY(m_messages.isEmpty());
}

QTEST_MAIN(TestSettingsCommands)
#include "tst_settingscommands.moc"
