#include "BankWindow.h"
#include "BuzzerBoard.h"
#include "ContestApp.h"
#include "CoverWindow.h"
#include "DbConnection.h"
#include "HostWindow.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "OffscreenScreens.h"
#include "Recordset.h"
#include "ScoreWindow.h"
#include "TempContest.h"
#include "XInputKeySource.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <QDir>
#include <QScrollArea>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QList<OffscreenScreens::Screen> laptopAndProjector {
    { u"DP-1"_s, { 0, 0, 1366, 768 } },
    { u"HDMI-1"_s, { 1366, 0, 1920, 1080 } },
};
const QRect laptop(0, 0, 1366, 768);
const QRect projector(1366, 0, 1920, 1080);

// Every text a screen reader gets from the window and everything in it.
QStringList accessibleTexts(QAccessibleInterface *node)
{
    QStringList texts;
    if (!node)
        return texts;
    if (!node->state().invisible) {
        texts << node->text(QAccessible::Name) << node->text(QAccessible::Description)
              << node->text(QAccessible::Value);
        for (int i = 0; i < node->childCount(); ++i)
            texts << accessibleTexts(node->child(i));
    }
    return texts;
}

bool holds(const QStringList &texts, const QString &part)
{
    for (const QString &text : texts) {
        if (text.contains(part))
            return true;
    }
    return false;
}

// Runs `then` once a modal window of this type is up, and closes it afterwards.
template<typename Window> void whenOpen(const std::function<void(Window *)> &then)
{
    QTimer::singleShot(0, [then] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (!window) {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (auto *found = qobject_cast<Window *>(top); found && found->isVisible())
                    window = found;
            }
        }
        QVERIFY(window);
        then(window);
        window->reject();
    });
}

} // namespace

// The host window with "host_screen" in font.ini, on a laptop (DP-1, the
// primary screen) and a projector to its right (HDMI-1): where it goes, and
// that it runs the one contest the contest screen shows.
class TestHostWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void placement_data();
    void placement();
    void hiddenWhileTheProjectorIsUnplugged();
    void drawShowsTheAnswerHereOnly();
    void clickerStepsAQuestionThrough();
    void commandButtonsNameTheirHotkeys();
    void hotkeysOnlyInFrontAreSaidHereAndOnTheContestScreen();
    void plusStoresTheScoreAndReachesTheScoreboard();
    void blankKeyCoversTheHallAndTheHostStaysLive();
    void windowsOpenOnTheHostsScreen_data();
    void windowsOpenOnTheHostsScreen();
    void messageOfAHostCommandOpensHere();
    void newRosterFromTheSettingsShowsHere();
    void buzzerRoundIsListedHere();
    void teamRowsStayPutAndNothingIsCut_data();
    void teamRowsStayPutAndNothingIsCut();
    void valueButtonsGiveTheQuestionsValueInOneStep();
    void undoHereTakesBackANewRoster();
    void rehearsalIsMarked_data();
    void rehearsalIsMarked();

private:
    void writeSettings(const QString &contestScreen, const QString &hostScreen);
    MainWindow *makeMainWindow();
    ContestState &state() { return m_app->contestScreen().state(); }
    int drawnCount() const;
    QPushButton *button(HostWindow &host, const QString &name) const;
    QString labelText(HostWindow &host, const QString &name) const;
    // The label's text while it shows, empty while hidden.
    static QString shownText(QWidget &window, const QString &name);

    std::unique_ptr<TempContest> m_contest;
    std::unique_ptr<ContestApp> m_app;
    QStringList m_messages;
};

void TestHostWindow::initTestCase()
{
    if (!OffscreenScreens::available())
        QSKIP("needs Qt's offscreen platform");
}

void TestHostWindow::init()
{
    QVERIFY(OffscreenScreens::set(laptopAndProjector));
    m_contest = std::make_unique<TempContest>();
    QVERIFY2(m_contest->isValid(), qPrintable(m_contest->error()));
    m_contest->useWorkingDirectory();
    m_contest->addQuestion(u"必答题"_s, u"第一题"_s, u"答案一"_s, u"30"_s);
    m_contest->addQuestion(u"必答题"_s, u"第二题"_s, u"答案二"_s, u"30"_s);
    m_contest->addQuestion(u"必答题"_s, u"第三题"_s, u"答案三"_s, u"30"_s);
    m_contest->addQuestion(u"风险题"_s, u"风险一"_s, u"风险答案"_s, u"30"_s, u"20"_s);
    m_contest->addScore(u"一队"_s, 100);
    m_contest->addScore(u"二队"_s, 100);
    m_messages.clear();
    MessageBox::setHandlerForTesting([this](const QString &, const QString &text) { m_messages << text; });
    writeSettings(u"HDMI-1"_s, u"window"_s);
}

void TestHostWindow::cleanup()
{
    MessageBox::setHandlerForTesting({});
    m_app.reset();
    m_contest.reset();
    OffscreenScreens::reset();
}

void TestHostWindow::writeSettings(const QString &contestScreen, const QString &hostScreen)
{
    QByteArray ini = "[myset]\nq=28\na=28\nmax=200\nfit=1\n";
    if (!contestScreen.isNull())
        ini += "screen=" + contestScreen.toUtf8() + "\n";
    if (!hostScreen.isNull())
        ini += "host_screen=" + hostScreen.toUtf8() + "\n";
    m_contest->writeSettings(ini);
}

MainWindow *TestHostWindow::makeMainWindow()
{
    m_app = std::make_unique<ContestApp>();
    state().currentType = u"必答题"_s;
    MainWindow *window = &m_app->mainWindow();
    window->show();
    QCoreApplication::processEvents();
    return window;
}

int TestHostWindow::drawnCount() const
{
    int n = 0;
    for (const Question &q : m_contest->questions())
        n += q.drawnFlag == u"1"_s;
    return n;
}

QPushButton *TestHostWindow::button(HostWindow &host, const QString &name) const
{
    auto *found = host.findChild<QPushButton *>(name);
    if (!found)
        qWarning() << "no button" << name;
    return found;
}

QString TestHostWindow::labelText(HostWindow &host, const QString &name) const
{
    auto *label = host.findChild<QLabel *>(name);
    return label ? label->text() : u"<no label %1>"_s.arg(name);
}

QString TestHostWindow::shownText(QWidget &window, const QString &name)
{
    auto *label = window.findChild<QLabel *>(name);
    if (!label)
        return u"<no label %1>"_s.arg(name);
    return label->isVisibleTo(&window) ? label->text() : QString();
}

void TestHostWindow::placement_data()
{
    QTest::addColumn<QString>("contestScreen");
    QTest::addColumn<QString>("hostScreen");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("onScreen");
    QTest::addColumn<QRect>("geometry"); // empty: an ordinary window inside that screen
    QTest::addColumn<bool>("frameless");

    QTest::newRow("laptop by name, contest on the projector")
        << u"HDMI-1"_s << u"DP-1"_s << true << u"DP-1"_s << laptop << true;
    QTest::newRow("projector by number, contest on the primary")
        << QString() << u"2"_s << true << u"HDMI-1"_s << projector << true;
    QTest::newRow("window: an ordinary window on the other screen")
        << u"HDMI-1"_s << u"window"_s << true << u"DP-1"_s << QRect() << false;
    QTest::newRow("unknown name: as window") << u"HDMI-1"_s << u"VGA-7"_s << true << u"DP-1"_s << QRect() << false;
    QTest::newRow("number beyond the screens: as window")
        << u"HDMI-1"_s << u"3"_s << true << u"DP-1"_s << QRect() << false;
    QTest::newRow("the contest screen's own screen, any case")
        << u"HDMI-1"_s << u"hdmi-1"_s << false << QString() << QRect() << false;
    QTest::newRow("the contest screen's own screen by number")
        << QString() << u"1"_s << false << QString() << QRect() << false;
    QTest::newRow("missing") << u"HDMI-1"_s << QString() << false << QString() << QRect() << false;
    QTest::newRow("empty") << u"HDMI-1"_s << u""_s << false << QString() << QRect() << false;
}

void TestHostWindow::placement()
{
    QFETCH(QString, contestScreen);
    QFETCH(QString, hostScreen);
    QFETCH(bool, opens);
    QFETCH(QString, onScreen);
    QFETCH(QRect, geometry);
    QFETCH(bool, frameless);

    writeSettings(contestScreen, hostScreen);
    auto main = makeMainWindow();
    HostWindow *host = m_app->openHostWindow();
    QCOMPARE(bool(host), opens);
    if (!host)
        return;
    QVERIFY(host->isVisible());
    QCOMPARE(host->windowTitle(), u"主持人屏幕"_s);
    QCOMPARE(host->screen()->name(), onScreen);
    QVERIFY(host->screen() != main->screen());
    QCOMPARE(bool(host->windowFlags() & Qt::FramelessWindowHint), frameless);
    // On a screen of its own: full screen by the desktop's rules; a window otherwise.
    QCOMPARE(host->isFullScreen(), frameless);
    if (!geometry.isEmpty())
        QCOMPARE(host->geometry(), geometry);
    else
        QVERIFY(host->screen()->geometry().contains(host->geometry()));
}

void TestHostWindow::hiddenWhileTheProjectorIsUnplugged()
{
    writeSettings(u"HDMI-1"_s, u"DP-1"_s);
    auto main = makeMainWindow();
    HostWindow *host = m_app->openHostWindow();
    QVERIFY(host);
    QCOMPARE(host->geometry(), laptop);

    // The contest screen falls back to the laptop: the host window would be
    // on the same screen as the contest, so it goes until the projector is back.
    QVERIFY(OffscreenScreens::set({ laptopAndProjector.first() }));
    QTRY_COMPARE(main->screen()->name(), u"DP-1"_s);
    QTRY_VERIFY(!host->isVisible());

    QVERIFY(OffscreenScreens::set(laptopAndProjector));
    QTRY_COMPARE(main->geometry(), projector);
    QTRY_VERIFY(host->isVisible());
    QCOMPARE(host->geometry(), laptop);
    QCOMPARE(host->screen()->name(), u"DP-1"_s);
}

void TestHostWindow::drawShowsTheAnswerHereOnly()
{
    auto main = makeMainWindow();
    HostWindow *host = m_app->openHostWindow();
    QVERIFY(host);
    QVERIFY(host->findChild<QLabel *>(u"剩余题数"_s)->text().contains(u"必答题 3"_s));

    button(*host, u"随机出题"_s)->click();
    QCOMPARE(drawnCount(), 1);
    const Question drawn = state().drawnQuestion;
    QVERIFY(!drawn.answer.isEmpty());

    const QStringList hostTexts = accessibleTexts(QAccessible::queryAccessibleInterface(host));
    const QStringList hallTexts = accessibleTexts(QAccessible::queryAccessibleInterface(main));
    QVERIFY(holds(hostTexts, drawn.text));
    QVERIFY2(holds(hostTexts, drawn.answer), qPrintable(hostTexts.join(u'|')));
    QVERIFY(holds(hallTexts, drawn.text));
    QVERIFY2(!holds(hallTexts, drawn.answer), qPrintable(hallTexts.join(u'|')));
    QCOMPARE(labelText(*host, u"答案状态"_s), u"观众屏幕：答案未显示"_s);
    QVERIFY(labelText(*host, u"剩余题数"_s).contains(u"必答题 2"_s));
    QVERIFY(labelText(*host, u"剩余题数"_s).contains(u"风险题20分 1"_s));
    QVERIFY(labelText(*host, u"最近操作"_s).contains(u"第%1号题"_s.arg(drawn.id)));

    // Shown to the hall with Ctrl+V's button: both say so.
    button(*host, u"显隐答案"_s)->click();
    QVERIFY(holds(accessibleTexts(QAccessible::queryAccessibleInterface(main)), drawn.answer));
    QCOMPARE(labelText(*host, u"答案状态"_s), u"观众屏幕：答案已显示"_s);

    // The small picture of the hall's screen.
    QTRY_VERIFY(!host->findChild<QLabel *>(u"观众屏幕"_s)->pixmap().isNull());
    QCOMPARE(host->findChild<QLabel *>(u"观众屏幕"_s)->accessibleName(), u"观众屏幕：比赛屏幕"_s);
    QVERIFY(m_messages.isEmpty());
}

void TestHostWindow::clickerStepsAQuestionThrough()
{
    auto main = makeMainWindow();
    HostWindow *host = m_app->openHostWindow();
    QVERIFY(host);

    QTest::keyClick(host, Qt::Key_PageDown);
    QCOMPARE(drawnCount(), 1);
    QCOMPARE(labelText(*host, u"下一步"_s), u"下一步（PageDown）：开始计时"_s);
    QTest::keyClick(host, Qt::Key_Space);
    QCOMPARE(main->contestScreen().screen().countdownInterval, 1000);
    QTest::keyClick(host, Qt::Key_Right);
    QVERIFY(main->contestScreen().screen().answerTextVisible);
    QTest::keyClick(host, Qt::Key_Left);
    QVERIFY(!main->contestScreen().screen().answerTextVisible);
    QCOMPARE(drawnCount(), 1);

    // The contest screen takes the same keys.
    QTest::keyClick(main, Qt::Key_PageDown);
    QVERIFY(main->contestScreen().screen().answerTextVisible);
    QTest::keyClick(main, Qt::Key_PageDown);
    QCOMPARE(drawnCount(), 2);
    QVERIFY(m_messages.isEmpty());
}

void TestHostWindow::commandButtonsNameTheirHotkeys()
{
    makeMainWindow();
    HostWindow *host = m_app->openHostWindow();
    QVERIFY(host);
    const QStringList expected { u"必答题 F1"_s, u"抢答题 F2"_s, u"风险题 F3"_s, u"10分 Ctrl+1"_s, u"20分 Ctrl+2"_s,
        u"30分 Ctrl+3"_s, u"随机出题 Ctrl+C"_s, u"计时 Ctrl+X"_s, u"显隐答案 Ctrl+V"_s, u"全屏封面 F5"_s,
        u"开始抢答 Ctrl+K"_s, u"录分"_s, u"题库"_s, u"设置"_s, u"抢答器"_s };
    QStringList texts;
    for (const QPushButton *b : host->findChildren<QPushButton *>()) {
        if (expected.contains(b->text()))
            texts << b->text();
        QCOMPARE(b->focusPolicy(), Qt::NoFocus); // Space stays the clicker's
    }
    QCOMPARE(texts.size(), expected.size());

    button(*host, u"20分"_s)->click();
    QCOMPARE(state().currentType, u"风险题"_s);
    QCOMPARE(state().currentValue, 20);
    QCOMPARE(labelText(*host, u"题型"_s), u"题型：风险题 20分"_s);
    button(*host, u"风险题"_s)->click();
    QCOMPARE(labelText(*host, u"题型"_s), u"题型：风险题（请选分值）"_s);
}

// Where the desktop keeps the hotkeys to the program's own windows, both
// windows say so in a place of their own, for the eye and for assistive technology.
void TestHostWindow::hotkeysOnlyInFrontAreSaidHereAndOnTheContestScreen()
{
    MainWindow *main = makeMainWindow();
    HostWindow *host = m_app->openHostWindow();
    QVERIFY(host);
    host->show();
    auto *here = host->findChild<QLabel *>(u"热键状态"_s);
    auto *there = main->findChild<QLabel *>(u"热键状态"_s);
    QVERIFY(here && there);
    QVERIFY(!here->isVisible());
    QVERIFY(!there->isVisible());
    const int commandsTop = button(*host, u"必答题"_s)->mapTo(host, QPoint()).y();

    const QString notice = u"当前桌面不允许全局热键：请让本程序窗口保持在前台，或使用手机遥控"_s;
    main->contestScreen().setHotkeyNotice(notice);
    for (QLabel *label : { here, there }) {
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), notice);
        QCOMPARE(label->accessibleName(), notice);
    }
    // The line has a room of its own under the buttons: they move up for it, none is covered.
    const QRect line = QRect(here->mapTo(host, QPoint()), here->size());
    QVERIFY(button(*host, u"必答题"_s)->mapTo(host, QPoint()).y() < commandsTop);
    for (const QPushButton *b : host->findChildren<QPushButton *>()) {
        if (b->isVisible())
            QVERIFY2(!QRect(b->mapTo(host, QPoint()), b->size()).intersects(line), qPrintable(b->text()));
    }
    QVERIFY(host->rect().contains(line));
}

void TestHostWindow::plusStoresTheScoreAndReachesTheScoreboard()
{
    makeMainWindow();
    HostWindow *host = m_app->openHostWindow();
    QVERIFY(host);
    QCOMPARE(labelText(*host, u"选手2"_s), u"二队"_s);
    QCOMPARE(button(*host, u"加分2"_s)->text(), u"+"_s);
    QCOMPARE(button(*host, u"减分2"_s)->text(), u"−"_s);

    button(*host, u"加分2"_s)->click();
    QCOMPARE(m_contest->scores().at(1).score, 110);
    QCOMPARE(labelText(*host, u"分数2"_s), u"110"_s);
    button(*host, u"减分1"_s)->click();
    QCOMPARE(m_contest->scores().at(0).score, 90);
    QVERIFY(labelText(*host, u"最近操作"_s).contains(u"二队 +10，现为 110 分"_s));

    // With the scoreboard up in the hall, a "+" here shows there at once, and
    // a click there shows here.
    bool checked = false;
    whenOpen<ScoreWindow>([&](ScoreWindow *scores) {
        button(*host, u"加分2"_s)->click();
        QCOMPARE(scores->findChild<QLabel *>(u"透明标签12"_s)->text(), u"120"_s);
        scores->findChild<QPushButton *>(u"按钮1"_s)->click();
        QCOMPARE(labelText(*host, u"分数1"_s), u"100"_s);
        QCOMPARE(host->findChild<QLabel *>(u"观众屏幕"_s)->accessibleName(), u"观众屏幕：计分板"_s);
        checked = true;
    });
    button(*host, u"录分"_s)->click();
    QVERIFY(checked);
    QCOMPARE(m_contest->scores().at(1).score, 120);
    QVERIFY(m_messages.isEmpty());
}

void TestHostWindow::blankKeyCoversTheHallAndTheHostStaysLive()
{
    auto main = makeMainWindow();
    HostWindow *host = m_app->openHostWindow();
    QVERIFY(host);
    bool covered = false;
    QTimer::singleShot(0, [&] {
        auto *cover = main->findChild<CoverWindow *>();
        QVERIFY(cover && cover->isVisible());
        QCOMPARE(m_app->hallWindow(), cover);
        QCOMPARE(cover->windowModality(), Qt::WindowModal);
        // The host's own keys and buttons go on while the hall sees the cover.
        button(*host, u"随机出题"_s)->click();
        QCOMPARE(drawnCount(), 1);
        covered = true;
        QTest::keyClick(cover, Qt::Key_Period); // the clicker's blank key closes it again
    });
    QTest::keyClick(host, Qt::Key_B);
    QVERIFY(covered);
    QVERIFY(!main->findChild<CoverWindow *>());
    QCOMPARE(m_app->hallWindow(), main);
}

void TestHostWindow::windowsOpenOnTheHostsScreen_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::newRow("题库") << u"题库"_s << u"BankWindow"_s;
    QTest::newRow("设置") << u"设置"_s << u"SettingsWindow"_s;
    QTest::newRow("抢答器") << u"抢答器"_s << u"BuzzerLearningWindow"_s;
}

void TestHostWindow::windowsOpenOnTheHostsScreen()
{
    QFETCH(QString, button);
    QFETCH(QString, window);
    writeSettings(u"HDMI-1"_s, u"DP-1"_s);
    makeMainWindow();
    HostWindow *host = m_app->openHostWindow();
    QVERIFY(host);
    QString opened;
    QString openedOn;
    whenOpen<QDialog>([&](QDialog *dialog) {
        opened = dialog->objectName();
        openedOn = dialog->screen()->name();
    });
    this->button(*host, button)->click();
    QCOMPARE(opened, window);
    QCOMPARE(openedOn, u"DP-1"_s);
}

// "无未抽过的该类型题，请添加！" after the host's draw button comes up over the
// host window, where the click was made, also while the cover is up; after
// the contest screen's own command, over the contest screen as before.
void TestHostWindow::messageOfAHostCommandOpensHere()
{
    writeSettings(u"HDMI-1"_s, u"DP-1"_s);
    MessageBox::setHandlerForTesting({});
    auto main = makeMainWindow();
    HostWindow *host = m_app->openHostWindow();
    QVERIFY(host);
    QStringList seen;
    // The box a command left open: where it is, and dismissed.
    const auto noteBox = [&seen] {
        QMessageBox *box = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<QMessageBox *>(top); found && found->isVisible())
                box = found;
        }
        QVERIFY(box);
        seen << box->text() + u" @ "_s + box->screen()->name();
        box->reject();
    };
    button(*host, u"抢答题"_s)->click(); // the bank has none
    noteBox();
    button(*host, u"随机出题"_s)->click();
    noteBox();
    QTest::keyClick(host, Qt::Key_PageDown);
    noteBox();
    main->contestScreen().drawQuestion();
    noteBox();
    // The cover over the contest screen does not draw the host's box to the hall.
    QTimer::singleShot(0, [&] {
        button(*host, u"随机出题"_s)->click();
        noteBox();
        main->contestScreen().drawQuestion(); // a hotkey's draw, while the cover the host opened is up
        noteBox();
        QTest::keyClick(main->findChild<CoverWindow *>(), Qt::Key_Period);
    });
    QTest::keyClick(host, Qt::Key_B);
    const QString none = u"无未抽过的该类型题，请添加！"_s;
    QCOMPARE(seen,
        (QStringList { none + u" @ DP-1"_s, none + u" @ DP-1"_s, none + u" @ DP-1"_s, none + u" @ HDMI-1"_s,
            none + u" @ DP-1"_s, none + u" @ HDMI-1"_s }));
}

// The teams and the record's steps follow a roster stored in the settings
// window, without waiting for the next score change.
void TestHostWindow::newRosterFromTheSettingsShowsHere()
{
    makeMainWindow();
    HostWindow *host = m_app->openHostWindow();
    QVERIFY(host);
    whenOpen<QDialog>([](QDialog *settings) {
        settings->findChild<QPlainTextEdit *>(u"编辑框3"_s)->setPlainText(u"甲队\n乙队\n丙队"_s);
        settings->findChild<QLineEdit *>(u"编辑框4"_s)->setText(u"50"_s);
        settings->findChild<QPushButton *>(u"按钮7"_s)->click();
    });
    button(*host, u"设置"_s)->click();
    QCOMPARE(m_contest->scores().size(), qsizetype(3));
    QCOMPARE(shownText(*host, u"选手3"_s), u"丙队"_s);
    QCOMPARE(shownText(*host, u"分数1"_s), u"50"_s);
    QVERIFY2(labelText(*host, u"最近操作"_s).contains(u"名单：丙队，起始 50 分"_s),
        qPrintable(labelText(*host, u"最近操作"_s)));
}

// A 抢答 round as the contest screen shows it, listed in the host window under
// the same names: a false start, the host's Ctrl+K button opening the round,
// the winner and a later press with its gap; gone with the next type.
void TestHostWindow::buzzerRoundIsListedHere()
{
    m_contest->addQuestion(u"抢答题"_s, u"抢答一"_s, u"答案"_s, u"30"_s);
    auto main = makeMainWindow();
    HostWindow *host = m_app->openHostWindow();
    QVERIFY(host);
    BuzzerBoard &board = m_app->buzzerBoard();
    board.setTeams({ u"一队"_s, u"二队"_s, u"三队"_s }, { { 5, 24 }, { 5, 25 }, { 5, 26 } });
    // The board's clock: presses are stamped after the round opens.
    const qint64 armed = XInputKeySource::instance()->serverNow() + 1000;

    button(*host, u"抢答题"_s)->click();
    button(*host, u"随机出题"_s)->click();
    board.press({ 5, 25, armed });
    QCOMPARE(shownText(*host, u"抢答抢跑"_s), u"二队 抢跑"_s);
    QCOMPARE(shownText(*host, u"抢答胜者"_s), QString());

    button(*host, u"开始抢答"_s)->click();
    QCOMPARE(main->contestScreen().screen().countdownInterval, 0); // opened without the countdown
    board.press({ 5, 26, armed + 57 });
    board.press({ 5, 24, armed + 20 }); // late to arrive, first to press
    for (const QString &name : { u"抢答胜者"_s, u"抢答顺序"_s, u"抢答抢跑"_s })
        QCOMPARE(shownText(*host, name), shownText(*main, name));
    QCOMPARE(shownText(*host, u"抢答胜者"_s), u"一队"_s);
    QCOMPARE(shownText(*host, u"抢答顺序"_s), u"三队 +37 ms"_s);
    QVERIFY(holds(accessibleTexts(QAccessible::queryAccessibleInterface(host)), u"三队 +37 ms"_s));

    button(*host, u"必答题"_s)->click();
    for (const QString &name : { u"抢答胜者"_s, u"抢答顺序"_s, u"抢答抢跑"_s })
        QCOMPARE(shownText(*host, name), QString());
    QVERIFY(m_messages.isEmpty());
}

void TestHostWindow::teamRowsStayPutAndNothingIsCut_data()
{
    QTest::addColumn<QSize>("screen"); // the laptop's screen, which the host window fills
    QTest::addColumn<int>("teams");
    QTest::newRow("1024×768, 4 teams") << QSize(1024, 768) << 4;
    QTest::newRow("1024×768, 10 teams") << QSize(1024, 768) << 10;
    QTest::newRow("1366×768, 6 teams") << QSize(1366, 768) << 6;
    QTest::newRow("1920×1080, 10 teams") << QSize(1920, 1080) << 10;
}

// The longest question and answer, a long 抢答 round and a long team name:
// every team's row and buttons stay where they were before any of it, and
// no text runs past its place or under another.
void TestHostWindow::teamRowsStayPutAndNothingIsCut()
{
    QFETCH(QSize, screen);
    QFETCH(int, teams);

    QVERIFY(OffscreenScreens::set(
        { { u"DP-1"_s, QRect(QPoint(0, 0), screen) }, { u"HDMI-1"_s, { screen.width(), 0, 1920, 1080 } } }));
    writeSettings(u"HDMI-1"_s, u"DP-1"_s);
    QStringList names { u"一队"_s, u"北京市第一百六十一中学代表队"_s };
    for (int k = 3; k <= teams; ++k) {
        names << u"第%1队"_s.arg(k);
        m_contest->addScore(names.last(), -1230);
    }
    QVERIFY(m_contest->execute(u"update 分数 set 选手 = ? where 选手 = '二队'"_s, { names.at(1) }));
    const QString longest
        = u"《水浒传》中，梁山泊一百零八位好汉里绰号“及时雨”的宋江、“智多星”吴用、“豹子头”林冲"
          u"和“花和尚”鲁智深各有故事，请问这部以北宋末年宋江起义为背景、写尽官逼民反的长篇章回小说，"
          u"其作者是元末明初的哪一位作家？请说出他的姓名，并说出与他同时代、相传曾参与整理这部小说的另一位"
          u"作家，以及这部小说通行本的回数。"_s;
    m_contest->addQuestion(u"抢答题"_s, longest, longest, u"30"_s);
    makeMainWindow();
    HostWindow *host = m_app->openHostWindow();
    QVERIFY(host);
    QCOMPARE(host->geometry(), QRect(QPoint(0, 0), screen));
    QCoreApplication::processEvents();

    // Each team row's widgets, where they stand in the window.
    const auto rows = [&host, teams] {
        QList<QRect> places;
        for (int slot = 1; slot <= teams; ++slot) {
            for (const QString &name :
                { u"选手%1"_s, u"分数%1"_s, u"加分%1"_s, u"减分%1"_s, u"加分值%1"_s, u"减分值%1"_s }) {
                auto *widget = host->findChild<QWidget *>(name.arg(slot));
                places << (widget && widget->isVisible() ? QRect(widget->mapTo(host, QPoint(0, 0)), widget->size())
                                                         : QRect());
            }
        }
        return places;
    };
    const QList<QRect> idle = rows();
    QVERIFY(!idle.contains(QRect()));

    BuzzerBoard &board = m_app->buzzerBoard();
    QList<BuzzerBinding> keys;
    for (int k = 0; k < teams; ++k)
        keys.append({ 5, quint32(24 + k) });
    board.setTeams(names, keys);
    const qint64 armed = XInputKeySource::instance()->serverNow() + 1000;
    button(*host, u"抢答题"_s)->click();
    button(*host, u"随机出题"_s)->click();
    QVERIFY(labelText(*host, u"题目"_s).contains(longest));
    board.press({ 5, quint32(24 + teams - 1), armed }); // a false start
    button(*host, u"开始抢答"_s)->click();
    for (int k = 0; k < teams - 1; ++k)
        board.press({ 5, quint32(24 + k), armed + 20 + 37 * k });
    button(*host, u"显隐答案"_s)->click();
    for (int i = 0; i < 3; ++i)
        button(*host, u"加分值2"_s)->click();
    QCoreApplication::processEvents();
    QVERIFY(!shownText(*host, u"抢答顺序"_s).isEmpty());
    QCOMPARE(rows(), idle);

    if (const QString shots = qEnvironmentVariable("QUIZHOST_SCREENSHOTS"); !shots.isEmpty())
        host->grab().save(
            QDir(shots).filePath(u"host-%1x%2-%3.png"_s.arg(screen.width()).arg(screen.height()).arg(teams)));

    // Inside the window, and no two of them over each other.
    const QRect window = host->rect();
    QList<QPair<QString, QRect>> placed;
    for (QWidget *widget : host->findChildren<QWidget *>()) {
        if (!widget->isVisible()
            || (!qobject_cast<QLabel *>(widget) && !qobject_cast<QPushButton *>(widget)
                && !qobject_cast<QScrollArea *>(widget)))
            continue;
        bool scrolls = false; // inside a strip that scrolls: the strip is checked
        for (QWidget *up = widget->parentWidget(); up && up != host; up = up->parentWidget())
            scrolls = scrolls || qobject_cast<QScrollArea *>(up);
        if (scrolls)
            continue;
        const QRect place(widget->mapTo(host, QPoint(0, 0)), widget->size());
        QVERIFY2(window.contains(place), qPrintable(widget->objectName()));
        for (const auto &[other, otherPlace] : std::as_const(placed))
            QVERIFY2(!place.intersects(otherPlace), qPrintable(widget->objectName() + u" / "_s + other));
        placed.append({ widget->objectName(), place });
        // A button's words fit it.
        if (auto *b = qobject_cast<QPushButton *>(widget))
            QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) <= b->width(), qPrintable(b->text()));
    }
    // The last steps: whole lines inside their place; the counts keep "风险题30分" in one piece.
    auto *steps = host->findChild<QLabel *>(u"最近操作"_s);
    const QStringList lines = steps->text().split(u'\n');
    QVERIFY(lines.size() >= 5);
    QVERIFY(steps->fontMetrics()
                .boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, steps->text())
                .height()
        <= steps->height());
    for (const QString &line : lines)
        QVERIFY2(steps->fontMetrics().horizontalAdvance(line) <= steps->width(), qPrintable(line));
    QVERIFY2(labelText(*host, u"剩余题数"_s).contains(u"风险题30分 0"_s), qPrintable(labelText(*host, u"剩余题数"_s)));
    QVERIFY(holds(accessibleTexts(QAccessible::queryAccessibleInterface(host)), names.at(1)));
    QVERIFY(m_messages.isEmpty());
}

// Beside ±10 each team has the question's own value: 10 for a 必答题, the
// risk value for a 风险题, one click and one record step for all of it.
void TestHostWindow::valueButtonsGiveTheQuestionsValueInOneStep()
{
    m_contest->addQuestion(u"风险题"_s, u"风险三十"_s, u"答案"_s, u"30"_s, u"30"_s);
    makeMainWindow();
    HostWindow *host = m_app->openHostWindow();
    QVERIFY(host);
    QCOMPARE(button(*host, u"加分值1"_s)->text(), u"+10"_s);

    button(*host, u"风险题"_s)->click();
    QVERIFY(!button(*host, u"加分值1"_s)->isEnabled()); // no value chosen yet
    button(*host, u"30分"_s)->click();
    button(*host, u"随机出题"_s)->click();
    QCOMPARE(labelText(*host, u"题目"_s), u"题目：风险三十"_s);
    QCOMPARE(button(*host, u"加分值2"_s)->text(), u"+30"_s);
    QCOMPARE(button(*host, u"减分值2"_s)->text(), u"−30"_s);
    QVERIFY(holds(accessibleTexts(QAccessible::queryAccessibleInterface(button(*host, u"加分值2"_s))), u"30"_s));

    button(*host, u"加分值2"_s)->click();
    button(*host, u"减分值1"_s)->click();
    QCOMPARE(m_contest->scores().at(1).score, 130);
    QCOMPARE(m_contest->scores().at(0).score, 70);
    DbConnection reader;
    QVERIFY(reader.open(m_contest->databasePath()));
    Recordset rows;
    rows.setConnection(&reader);
    QVERIFY(rows.open(u"select 选手, 变化 from 记分记录 order by 序号"_s));
    QCOMPARE(rows.recordCount(), 2);
    QCOMPARE(rows.readText(u"选手"_s), u"二队"_s);
    QCOMPARE(rows.readInteger(u"变化"_s), 30);
    // The host's own undo takes each back whole.
    button(*host, u"撤销"_s)->click();
    button(*host, u"撤销"_s)->click();
    QCOMPARE(m_contest->scores().at(1).score, 100);
    QCOMPARE(m_contest->scores().at(0).score, 100);
    QVERIFY(m_messages.isEmpty());
}

// The host's 撤销 after a new roster from the settings brings back the
// teams and scores from before it; 重做 applies it again.
void TestHostWindow::undoHereTakesBackANewRoster()
{
    makeMainWindow();
    HostWindow *host = m_app->openHostWindow();
    QVERIFY(host);
    button(*host, u"加分2"_s)->click();
    whenOpen<QDialog>([](QDialog *settings) {
        settings->findChild<QPlainTextEdit *>(u"编辑框3"_s)->setPlainText(u"甲队\n乙队\n丙队"_s);
        settings->findChild<QPushButton *>(u"按钮7"_s)->click();
    });
    button(*host, u"设置"_s)->click();
    QCOMPARE(shownText(*host, u"选手3"_s), u"丙队"_s);

    button(*host, u"撤销"_s)->click();
    QCOMPARE(m_contest->scores().size(), qsizetype(2));
    QCOMPARE(shownText(*host, u"选手2"_s), u"二队"_s);
    // The buzzers name the teams of the roster now stored.
    QCOMPARE(m_app->buzzerBoard().teamNames().size(), qsizetype(2));
    QCOMPARE(m_app->buzzerBoard().teamNames().value(1), u"二队"_s);
    QCOMPARE(shownText(*host, u"分数2"_s), u"110"_s);
    QCOMPARE(shownText(*host, u"选手3"_s), QString());
    QVERIFY(labelText(*host, u"最近操作"_s).contains(u"撤销换名单"_s));
    button(*host, u"重做"_s)->click();
    QCOMPARE(shownText(*host, u"选手3"_s), u"丙队"_s);
    QCOMPARE(shownText(*host, u"分数2"_s), u"100"_s);
    QVERIFY(m_messages.isEmpty());
}

void TestHostWindow::rehearsalIsMarked_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1024x768") << QSize(1024, 768);
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

// The red mark stands in the top right corner at every size, over none of
// the countdown's digits, and the title says it too.
void TestHostWindow::rehearsalIsMarked()
{
    QFETCH(QSize, size);
    makeMainWindow();
    HostWindow *host = m_app->openHostWindow();
    QVERIFY(host);
    QVERIFY(!host->findChild<QLabel *>(u"彩排标记"_s));
    host->showRehearsalMark();
    host->resize(size);
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host));
    button(*host, u"随机出题"_s)->click();

    auto *mark = host->findChild<QLabel *>(u"彩排标记"_s);
    QVERIFY(mark);
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->text(), u"彩排"_s);
    QVERIFY(host->windowTitle().contains(u"彩排"_s));
    const QRect corner = mark->geometry();
    QVERIFY2(host->rect().contains(corner),
        qPrintable(u"%1,%2 %3x%4"_s.arg(corner.x()).arg(corner.y()).arg(corner.width()).arg(corner.height())));
    QVERIFY(corner.right() > host->width() - 20);
    QVERIFY(corner.top() < 20);
    QVERIFY(corner.height() >= mark->fontMetrics().height());

    auto *countdown = host->findChild<QLabel *>(u"倒计时"_s);
    QVERIFY(!countdown->text().isEmpty());
    const QRect digits = QStyle::alignedRect(Qt::LeftToRight, countdown->alignment(),
        countdown->fontMetrics().boundingRect(countdown->text()).size(), countdown->contentsRect());
    const QRect digitsInWindow(countdown->mapTo(host, digits.topLeft()), digits.size());
    QVERIFY2(!digitsInWindow.intersects(corner), qPrintable(countdown->text()));
}

QTEST_MAIN(TestHostWindow)
#include "tst_hostwindow.moc"
