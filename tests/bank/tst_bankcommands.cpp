// The contest screen's way into the bank editor: 题库 opens a new modal
// BankWindow owned by the contest screen each time; the contest hotkeys keep
// acting meanwhile; a save ends the program.

#include "BankWindow.h"
#include "ContestApp.h"
#include "ImageButton.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "TempContest.h"
#include "WhileModal.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestBankCommands final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void eachOpeningIsANewWindowAndEscDiscards();
    void drawWhileOpenThenSaveEndsTheProgram();

private:
    MainWindow *makeWindow();
    ContestState &state() const { return m_app->contestScreen().state(); }
    void clickBank(MainWindow &window) const;

    std::unique_ptr<TempContest> m_contest;
    std::unique_ptr<ContestApp> m_app;
    QStringList m_messages;
};

void TestBankCommands::init()
{
    m_contest = std::make_unique<TempContest>();
    QVERIFY2(m_contest->isValid(), qPrintable(m_contest->error()));
    m_contest->useWorkingDirectory();
    m_contest->addQuestion(u"必答题"_s, u"第一题"_s);
    m_contest->addQuestion(u"必答题"_s, u"第二题"_s);
    m_messages.clear();
    MessageBox::setHandlerForTesting([this](const QString &, const QString &text) { m_messages << text; });
}

void TestBankCommands::cleanup()
{
    MessageBox::setHandlerForTesting({});
    m_app.reset();
    m_contest.reset();
}

MainWindow *TestBankCommands::makeWindow()
{
    m_app = std::make_unique<ContestApp>();
    MainWindow *window = &m_app->mainWindow();
    window->show();
    QCoreApplication::processEvents();
    return window;
}

void TestBankCommands::clickBank(MainWindow &window) const
{
    QTest::mouseClick(window.findChild<ImageButton *>(u"超级按钮6"_s), Qt::LeftButton);
}

void TestBankCommands::eachOpeningIsANewWindowAndEscDiscards()
{
    auto window = makeWindow();
    for (int opening = 0; opening < 2; ++opening) {
        bool seen = false;
        whileModal([&](QWidget *modal) {
            auto *bank = qobject_cast<BankWindow *>(modal);
            QVERIFY(bank);
            seen = true;
            QCOMPARE(bank->parentWidget(), window);
            QCOMPARE(bank->windowTitle(), u"题库维护"_s);
            // Nothing typed survives a closing.
            QCOMPARE(bank->editor().cell(0, BankColumns::Text), u"第一题"_s);
            bank->editor().setCell(0, BankColumns::Text, u"改过"_s);
            QTest::keyClick(bank, Qt::Key_Escape);
        });
        clickBank(*window);
        QVERIFY(seen);
    }
    QVERIFY(window->isVisible());
    QVERIFY(window->findChildren<BankWindow *>().isEmpty());
    QCOMPARE(m_contest->questions().at(0).text, u"第一题"_s);
    QVERIFY(m_messages.isEmpty());
}

void TestBankCommands::drawWhileOpenThenSaveEndsTheProgram()
{
    auto window = makeWindow();
    ContestScreen &screen = window->contestScreen();
    screen.setRandomPick([](int) { return 1; });
    screen.dispatchHotkey(hotkeyRow(ContestCommand::TypeCompulsory).keys);

    whileModal([&](QWidget *modal) {
        auto *bank = qobject_cast<BankWindow *>(modal);
        QVERIFY(bank);
        // The draw hotkey acts on the contest screen behind the editor.
        screen.dispatchHotkey(hotkeyRow(ContestCommand::Draw).keys);
        QCOMPARE(screen.screen().questionText, u"第二题"_s);
        bank->editor().setCell(0, BankColumns::Answer, u"新答案"_s);
        QTest::mouseClick(bank->findChild<QPushButton *>(u"按钮2"_s), Qt::LeftButton);
    });
    clickBank(*window);

    QCOMPARE(m_messages, QStringList { u"保存成功，请重新启动软件"_s });
    QVERIFY(!window->isVisible());
    QVERIFY(!m_app->connection().isOpen());
    const QList<Question> bank = m_contest->questions();
    QCOMPARE(bank.size(), 2);
    QCOMPARE(bank.at(0).answer, u"新答案"_s);
    QCOMPARE(bank.at(1).drawnFlag, u"1"_s); // drawn while the editor was open: still drawn
}

QTEST_MAIN(TestBankCommands)
#include "tst_bankcommands.moc"
