// What the quiz master and the hall see of the phones: "扫码加入" on F6
// and from the host's button, the settings window's line for the server,
// and the host window's list of phones.

#include "ContestApp.h"
#include "FakePhones.h"
#include "HostWindow.h"
#include "JoinScreen.h"
#include "JoinScreenKey.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "PhonePanel.h"
#include "QrCodeView.h"
#include "Scores.h"
#include "SettingsWindow.h"
#include "TempContest.h"
#include "WhileModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// The phone windows are tested against FakePhones, installed through PhoneControl::setProgram in
// init, inside a fresh TempContest whose font.ini starts with a [myset] section. Message boxes are
// redirected so their texts collect in m_messages. whileModal runs a check on the modal window
// that the next click, key or toggle opens, while that call blocks. This function builds join
// codes with distinct hues and links whose token repeats one hex digit; shownCodes and
// expectedCodes turn the screen and the data into matching "team link" lines. Each window is
// driven through its named child widgets.
QList<JoinCode> teams(int count)
{
    static const QStringList names { u"甲队"_s, u"乙队"_s, u"丙队"_s, u"丁队"_s, u"戊队"_s, u"己队"_s, u"庚队"_s,
        u"辛队"_s, u"壬队"_s, u"癸队"_s };
    QList<JoinCode> codes;
    // names has ten entries, so count must not exceed ten.
    for (int i = 0; i < count; ++i)
        codes.append({ names[i], QColor::fromHsv(36 * i, 200, 180),
            u"http://10.0.0.5:8765/t/%1"_s.arg(QString::number(i, 16).repeated(32)) });
    return codes;
}

// The codes on the screen as (team, link), in their order.
QStringList shownCodes(const QWidget &screen)
{
    QStringList shown;
    const QList<QrCodeView *> codes = screen.findChildren<QrCodeView *>();
    const QList<QLabel *> names = screen.findChildren<QLabel *>(u"队名"_s);
    // The i-th code is paired with the i-th 队名 label, so both lists must come out in the same
    // order; anything extra on either side is left out.
    for (int i = 0; i < codes.size() && i < names.size(); ++i)
        shown << names[i]->accessibleName() + u' ' + codes[i]->accessibleName();
    return shown;
}

QStringList expectedCodes(const QList<JoinCode> &codes)
{
    QStringList expected;
    for (const JoinCode &code : codes)
        expected << code.team + u' ' + code.link;
    return expected;
}

} // namespace

class TestPhoneWindows final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void gridGivesTheLargestCodes_data();
    void gridGivesTheLargestCodes();
    void joinScreenShowsEveryTeam_data();
    void joinScreenShowsEveryTeam();
    void joinScreenOpensAndClosesByKey_data();
    void joinScreenOpensAndClosesByKey();
    void joinScreenWithoutCodesSaysWhy();

    void settingsLineKeepsTheChoice_data();
    void settingsLineKeepsTheChoice();

    void panelListsEveryTeamAndDrops();
    void panelRenewsOnlyWhenConfirmed();
    void panelSwitchKeepsTheChoice();
    void panelStateLineFitsAsSoonAsItChanges();
    void panelListStaysPutWhenAScoreChanges();

private:
    std::unique_ptr<TempContest> m_contest;
    std::unique_ptr<FakePhones> m_phones;
    std::unique_ptr<ContestApp> m_app;
    QStringList m_messages;
};

void TestPhoneWindows::init()
{
    // Each test starts from a fresh contest whose font.ini holds only the [myset] section.
    m_contest = std::make_unique<TempContest>();
    QVERIFY2(m_contest->isValid(), qPrintable(m_contest->error()));
    m_contest->useWorkingDirectory();
    m_contest->writeSettings("[myset]\nq=28\na=20\n");
    m_phones = std::make_unique<FakePhones>();
    // Every window built in a test reaches the phones through this program-wide pointer, so they
    // all see m_phones.
    PhoneControl::setProgram(m_phones.get());
    m_messages.clear();
    // Only the text is kept; the title is dropped.
    MessageBox::setHandlerForTesting([this](const QString &, const QString &text) { m_messages << text; });
}

void TestPhoneWindows::cleanup()
{
    // The handler and the program pointer are cleared before the objects they refer to are
    // destroyed; the app goes before the phones it may still point to, and the contest folder goes
    // last.
    MessageBox::setHandlerForTesting({});
    PhoneControl::setProgram(nullptr);
    m_app.reset();
    m_phones.reset();
    m_contest.reset();
}

void TestPhoneWindows::gridGivesTheLargestCodes_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("grid");
    // The grid is columns by rows. Wide areas put the codes in one row, and a 4:3 area takes four
    // codes as 2 by 2. A tall 620 by 980 area takes ten codes as 3 columns by 4 rows, which is
    // twelve cells.
    QTest::newRow("one") << 1 << QSize(1800, 800) << QSize(1, 1);
    QTest::newRow("two on a wide screen") << 2 << QSize(1800, 800) << QSize(2, 1);
    QTest::newRow("four on 16:9") << 4 << QSize(1800, 800) << QSize(4, 1);
    QTest::newRow("four on 4:3") << 4 << QSize(980, 620) << QSize(2, 2);
    QTest::newRow("ten on 16:9") << 10 << QSize(1800, 800) << QSize(5, 2);
    QTest::newRow("ten on 4:3") << 10 << QSize(980, 620) << QSize(5, 2);
    QTest::newRow("ten on a tall screen") << 10 << QSize(620, 980) << QSize(3, 4);
    // No codes give an empty grid.
    QTest::newRow("none") << 0 << QSize(980, 620) << QSize(0, 0);
}

void TestPhoneWindows::gridGivesTheLargestCodes()
{
    QFETCH(int, count);
    QFETCH(QSize, area);
    QFETCH(QSize, grid);
    QCOMPARE(JoinScreen::gridFor(count, area, 40), grid);
}

void TestPhoneWindows::joinScreenShowsEveryTeam_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("smallestModule");
    // smallestModule is the fewest whole pixels each module of a code may get on that screen.
    QTest::newRow("two teams, 1024x768") << 2 << QSize(1024, 768) << 5;
    QTest::newRow("ten teams, 1024x768") << 10 << QSize(1024, 768) << 3;
    QTest::newRow("ten teams, 1920x1080") << 10 << QSize(1920, 1080) << 7;
}

// Every team's code, readable: whole modules of a few pixels, none over another.
void TestPhoneWindows::joinScreenShowsEveryTeam()
{
    QFETCH(int, count);
    QFETCH(QSize, screen);
    QFETCH(int, smallestModule);
    JoinScreen join(nullptr);
    join.setGeometry(QRect(QPoint(0, 0), screen));
    join.showCodes(teams(count), u"http://10.0.0.5:8765"_s, QString());
    QCOMPARE(shownCodes(join), expectedCodes(teams(count)));
    QRegion taken;
    for (const QrCodeView *code : join.findChildren<QrCodeView *>()) {
        // codeRect is in the view's own coordinates; moved by the view's position, it can be
        // compared with the screen's rect and with the other codes.
        const QRect square = code->codeRect().translated(code->pos());
        QVERIFY2(!square.isEmpty(), qPrintable(code->accessibleName()));
        QVERIFY(join.rect().contains(square));
        // taken gathers every square so far, so any overlap fails.
        QVERIFY(!taken.intersects(square));
        taken += square;
        // Integer division over the side including the quiet zone, e.g. a 300-pixel square over 37
        // modules gives 8.
        QVERIFY2(square.width() / code->code().sideWithQuietZone() >= smallestModule,
            qPrintable(QString::number(square.width())));
    }
    const auto *footer = join.findChild<QLabel *>(u"扫码加入说明"_s);
    // The footer gives the address and the keys that close the screen.
    QVERIFY(footer->text().contains(u"本机地址：http://10.0.0.5:8765"_s));
    QVERIFY(footer->text().contains(u"Esc 或 F6 返回"_s));
    // While codes are shown, the hint label stays hidden.
    QVERIFY(!join.findChild<QLabel *>(u"扫码加入提示"_s)->isVisibleTo(&join));
}

void TestPhoneWindows::joinScreenOpensAndClosesByKey_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::addColumn<int>("closingKey");
    QTest::newRow("F6, closed by F6") << false << int(Qt::Key_F6);
    QTest::newRow("F6, closed by Esc") << false << int(Qt::Key_Escape);
    QTest::newRow("the host's button, closed by F6") << true << int(Qt::Key_F6);
}

void TestPhoneWindows::joinScreenOpensAndClosesByKey()
{
    QFETCH(bool, byButton);
    QFETCH(int, closingKey);
    // The phones are on with three codes before the app and the key handler are built.
    m_phones->on = true;
    m_phones->codes = teams(3);
    m_app = std::make_unique<ContestApp>();
    MainWindow &window = m_app->mainWindow();
    window.show();
    // The key object opens and closes the join screen; screen() returns the open one, or null.
    JoinScreenKey key(*m_app, *m_phones);
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The host window's button among the contest's commands.
    const std::unique_ptr<HostWindow> host = byButton
        ? std::make_unique<HostWindow>(HostWindow::Contest { *m_app, m_app->contestScreen(), m_app->scores(),
                                           m_app->connection(), &m_app->buzzerBoard(),
                                           [this] {
                                               return HostWindow::HallView { m_app->hallWindow(), {} };
                                           } },
            u"window"_s, QString())
        : nullptr;
    // Only the button rows build a host window, and the 扫码加入 button is looked up in it after
    // showPhones.
    if (host)
        host->showPhones(*m_phones);
    bool seen = false;
    // The check runs on the join screen while it blocks the F6 press or the button click below,
    // and it must close the screen with the row's key so that call returns.
    whileModal([&](QWidget *modal) {
        auto *join = qobject_cast<JoinScreen *>(modal);
        QVERIFY(join);
        seen = true;
        QCOMPARE(key.screen(), join);
        // While it is open, the join screen is the hall window; the main window takes that place
        // back once it closes.
        QCOMPARE(m_app->hallWindow(), join);
        QCOMPARE(shownCodes(*join), expectedCodes(teams(3)));
        // New links while it shows: the new codes at once.
        m_phones->codes = teams(2);
        m_phones->renewLinks();
        // renewLinks emits linksChanged, and the codes on the open screen are replaced at once,
        // with no wait.
        QCOMPARE(shownCodes(*join), expectedCodes(teams(2)));
        QTest::keyClick(join, Qt::Key(closingKey));
    });
    if (byButton) {
        auto *button = host->findChild<QPushButton *>(u"扫码加入"_s);
        QVERIFY(button);
        // The button's text names its key, F6.
        QCOMPARE(button->text(), u"扫码加入 F6"_s);
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        QTest::keyClick(&window, Qt::Key_F6);
    }
    QVERIFY(seen);
    QVERIFY(!key.screen());
    QCOMPARE(m_app->hallWindow(), &window);
    QVERIFY(window.isVisible());
    // No message box came up along the way.
    QVERIFY(m_messages.isEmpty());
}

void TestPhoneWindows::joinScreenWithoutCodesSaysWhy()
{
    m_app = std::make_unique<ContestApp>();
    MainWindow &window = m_app->mainWindow();
    window.show();
    // The phones are off and have no codes, so the screen opens with only its hint.
    JoinScreenKey key(*m_app, *m_phones);
    QString said;
    whileModal([&](QWidget *modal) {
        auto *join = qobject_cast<JoinScreen *>(modal);
        QVERIFY(join);
        QVERIFY(join->findChildren<QrCodeView *>().isEmpty());
        said = join->findChild<QLabel *>(u"扫码加入提示"_s)->text();
        // Turned on from the host window while it shows: the codes come.
        m_phones->codes = teams(2);
        // turn emits stateChanged, which makes the open screen take the codes that are now there.
        m_phones->turn(true, 8765);
        QCOMPARE(shownCodes(*join), expectedCodes(teams(2)));
        // Closes the screen from inside the check, so the toggle below returns.
        key.toggle();
    });
    // Opens the join screen; the check above runs while it is open.
    key.toggle();
    QCOMPARE(said, u"手机抢答尚未开启。\n请在主持人屏幕或“参数设置”中开启手机抢答。"_s);
}

void TestPhoneWindows::settingsLineKeepsTheChoice_data()
{
    // The columns are font.ini before, what the window shows, what is typed, font.ini after, and
    // the expected message.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("shownOn");
    QTest::addColumn<QString>("shownPort");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QByteArray>("written"); // empty: font.ini stays as it was
    QTest::addColumn<QString>("message");

    const QByteArray myset = "[myset]\nq=28\na=20\n";
    // Spaces around the port are trimmed before it is checked and stored.
    QTest::newRow("turned on, on another port")
        << myset << false << u"8765"_s << true << u" 9100 "_s << myset + "[phones]\non=1\nport=9100\n"
        << QString();
    QTest::newRow("turned off") << myset + "[phones]\non=1\nport=9000\n"
                                << true << u"9000"_s << false << u"9000"_s << myset + "[phones]\non=0\nport=9000\n"
                                << QString();
    // An unusable stored port shows as 8765; the existing port key is rewritten in place and on is
    // added after it.
    QTest::newRow("a stored port that is none shows the usual one")
        << myset + "[phones]\nport=http\n"
        << false << u"8765"_s << true << u"8765"_s << myset + "[phones]\nport=8765\non=1\n"
        << QString();
    // 0, 65536 and a port with letters are all refused with the same message; nothing is written
    // and the phones are not turned.
    QTest::newRow("port 0") << myset << false << u"8765"_s << true << u"0"_s << QByteArray()
                            << u"端口须为 1 到 65535 之间的整数。"_s;
    QTest::newRow("port too large") << myset << false << u"8765"_s << true << u"65536"_s << QByteArray()
                                    << u"端口须为 1 到 65535 之间的整数。"_s;
    QTest::newRow("port not a number") << myset << false << u"8765"_s << true << u"87a5"_s << QByteArray()
                                       << u"端口须为 1 到 65535 之间的整数。"_s;
}

void TestPhoneWindows::settingsLineKeepsTheChoice()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, shownOn);
    QFETCH(QString, shownPort);
    QFETCH(bool, on);
    QFETCH(QString, port);
    QFETCH(QByteArray, written);
    QFETCH(QString, message);
    m_contest->writeSettings(stored);
    // The state the phones report, to be found later in the window's state label.
    m_phones->state = u"正在监听 http://10.0.0.5:8765"_s;

    SettingsWindow window;
    auto *box = window.findChild<QCheckBox *>(u"手机抢答开关"_s);
    auto *portBox = window.findChild<QLineEdit *>(u"手机抢答端口"_s);
    QVERIFY(box && portBox);
    QCOMPARE(box->isChecked(), shownOn);
    QCOMPARE(portBox->text(), shownPort);
    box->setChecked(on);
    portBox->setText(port);
    // Confirming both turns the phones and stores the choice.
    QTest::mouseClick(window.findChild<QPushButton *>(u"手机抢答确定"_s), Qt::LeftButton);

    QCOMPARE(m_messages, message.isEmpty() ? QStringList() : QStringList { message });
    QCOMPARE(m_contest->settingsText(), written.isEmpty() ? stored : written);
    if (written.isEmpty()) {
        QVERIFY(m_phones->turned.isEmpty());
        return;
    }
    QCOMPARE(m_phones->turned.size(), 1);
    // turn is called once, with the box's state and the trimmed port as a number.
    QCOMPARE(m_phones->turned.first(), std::make_pair(on, quint16(port.trimmed().toInt())));
    // The state in words; the window stays open to show it.
    QCOMPARE(window.findChild<QLabel *>(u"手机抢答状态"_s)->accessibleName(), u"正在监听 http://10.0.0.5:8765"_s);
    // Opened again, it shows what was kept.
    SettingsWindow again;
    QCOMPARE(again.findChild<QCheckBox *>(u"手机抢答开关"_s)->isChecked(), on);
    QCOMPARE(again.findChild<QLineEdit *>(u"手机抢答端口"_s)->text(), port.trimmed());
}

void TestPhoneWindows::panelListsEveryTeamAndDrops()
{
    m_phones->on = true;
    m_phones->codes = teams(3);
    // Each row gives the id, the team index, the address and the round trip in milliseconds, with
    // -1 when it has not been measured yet.
    m_phones->connected = { { 7, 0, u"10.0.0.21"_s, 38 }, { 9, 0, u"10.0.0.22"_s, -1 },
        { 4, PhoneRow::remote, u"10.0.0.30"_s, 12 }, { 5, 2, u"10.0.0.23"_s, 140 } };
    PhonePanel panel(*m_phones);
    panel.resize(500, 400);
    auto *list = panel.findChild<QTreeWidget *>(u"手机列表"_s);
    QStringList lines;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        lines << item->text(0) + u'|' + item->text(1) + u'|' + item->text(2);
    }
    // Phones are listed by team, a team with none gets a 未连接 line, and the remote comes last
    // whatever its place in the input; a round trip of -1 shows as —.
    QCOMPARE(lines,
        QStringList({ u"甲队|10.0.0.21|38 ms"_s, u"甲队|10.0.0.22|—"_s, u"乙队|未连接|"_s, u"丙队|10.0.0.23|140 ms"_s,
            u"主持人|10.0.0.30|12 ms"_s }));
    // The empty team's row has its own accessible text.
    QCOMPARE(list->topLevelItem(2)->data(0, Qt::AccessibleTextRole).toString(), u"乙队未连接手机"_s);
    QCOMPARE(panel.findChild<QrCodeView *>(u"主持人二维码"_s)->accessibleName(), m_phones->remote);
    // Shown large, with the link written out, on a click.
    QString large;
    // The check runs on the dialog that the remote button's click below opens, and it closes the
    // dialog so the click returns.
    whileModal([&](QWidget *modal) {
        QVERIFY(modal);
        large = modal->findChild<QrCodeView *>()->accessibleName();
        QVERIFY(modal->findChild<QLabel *>(u"主持人链接"_s)->text().contains(m_phones->remote));
        modal->close();
    });
    QTest::mouseClick(panel.findChild<QPushButton *>(u"主持人遥控"_s), Qt::LeftButton);
    QCOMPARE(large, m_phones->remote);

    auto *drop = panel.findChild<QPushButton *>(u"断开手机"_s);
    QVERIFY(!drop->isEnabled());
    list->topLevelItem(2)->setSelected(true); // a team without a phone: nothing to drop
    QVERIFY(!drop->isEnabled());
    list->clearSelection();
    // The second row is team 0's second phone, with id 9, which is the id the drop passes on.
    list->topLevelItem(1)->setSelected(true);
    QVERIFY(drop->isEnabled());
    QTest::mouseClick(drop, Qt::LeftButton);
    QCOMPARE(m_phones->dropped, QList<int> { 9 });

    // The server tells of a change: the chosen phone stays chosen.
    m_phones->connected[0].roundTripMs = 41;
    Q_EMIT m_phones->phonesChanged();
    QCOMPARE(list->topLevelItem(0)->text(2), u"41 ms"_s);
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().first()->text(1), u"10.0.0.22"_s);
}

void TestPhoneWindows::panelRenewsOnlyWhenConfirmed()
{
    m_phones->on = true;
    PhonePanel panel(*m_phones);
    QStringList asked;
    // Every question is recorded; setAnswerForTesting(true) makes the following ones answered yes.
    MessageBox::setHandlerForTesting([&](const QString &, const QString &question) { asked << question; });
    auto *renew = panel.findChild<QPushButton *>(u"换新二维码"_s);
    QTest::mouseClick(renew, Qt::LeftButton); // answered 否
    QCOMPARE(m_phones->renewed, 0);
    MessageBox::setAnswerForTesting(true);
    QTest::mouseClick(renew, Qt::LeftButton);
    QCOMPARE(m_phones->renewed, 1);
    QCOMPARE(asked.size(), 2);
    // The first question warns that all the old codes and links stop working.
    QVERIFY(asked.first().contains(u"旧的二维码和链接全部失效"_s));
}

void TestPhoneWindows::panelSwitchKeepsTheChoice()
{
    // Only a port is stored, so the panel starts off and turns on at 9200.
    m_contest->writeSettings("[phones]\nport=9200\n");
    PhonePanel panel(*m_phones);
    auto *button = panel.findChild<QPushButton *>(u"手机抢答开关"_s);
    QCOMPARE(button->text(), u"开启手机抢答"_s);
    // While the phones are off, the list of phones is hidden.
    QVERIFY(!panel.findChild<QTreeWidget *>(u"手机列表"_s)->isVisibleTo(&panel));

    m_phones->state = u"正在监听 http://10.0.0.5:9200"_s;
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(m_phones->turned, (QList<std::pair<bool, quint16>> { { true, 9200 } }));
    // on=1 is added after the stored port.
    QCOMPARE(m_contest->settingsText(), QByteArray("[phones]\nport=9200\non=1\n"));
    QCOMPARE(button->text(), u"关闭手机抢答"_s);
    // The panel puts 手机抢答： in front of the state.
    QCOMPARE(
        panel.findChild<QLabel *>(u"手机抢答状态"_s)->accessibleName(), u"手机抢答：正在监听 http://10.0.0.5:9200"_s);

    // A port another program holds: said, and the switch stays off.
    QTest::mouseClick(button, Qt::LeftButton);
    // The click before turned the phones off; from here on, turn fails, so the next click cannot
    // turn them on.
    m_phones->turnResult = Outcome::failure(u"端口 9200 已被其他程序占用"_s);
    // The failure's message is shown as it is, and the button still offers to turn on.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(m_messages, QStringList { u"端口 9200 已被其他程序占用"_s });
    QCOMPARE(button->text(), u"开启手机抢答"_s);
}

// A long state (every address the server listens on) is cut with "…" at
// once, not only at the next resize.
void TestPhoneWindows::panelStateLineFitsAsSoonAsItChanges()
{
    PhonePanel panel(*m_phones);
    // 260 pixels is too narrow for the three addresses.
    panel.resize(260, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    m_phones->state = u"正在监听 http://10.0.0.5:8765、http://192.168.1.20:8765、http://172.16.0.9:8765"_s;
    // The click calls turn, which emits stateChanged; the label must be cut at that moment.
    QTest::mouseClick(panel.findChild<QPushButton *>(u"手机抢答开关"_s), Qt::LeftButton);
    auto *state = panel.findChild<QLabel *>(u"手机抢答状态"_s);
    // The accessible name keeps the whole text while the shown text is cut.
    QCOMPARE(state->accessibleName(), u"手机抢答："_s + m_phones->state);
    QVERIFY2(state->text().endsWith(u'…'), qPrintable(state->text()));
    QVERIFY(state->fontMetrics().horizontalAdvance(state->text()) <= state->width());
}

// A "+" in the host window leaves the phone list as it is: no rebuild that
// loses the row under the mouse or where the quiz master scrolled it.
void TestPhoneWindows::panelListStaysPutWhenAScoreChanges()
{
    m_contest->addScore(u"一队"_s, 100);
    m_phones->on = true;
    m_phones->codes = teams(10);
    for (int i = 0; i < 30; ++i)
        m_phones->connected.append({ i + 1, i % 10, u"10.0.0.%1"_s.arg(i + 21), 20 + i });
    m_app = std::make_unique<ContestApp>();
    HostWindow host(HostWindow::Contest { *m_app, m_app->contestScreen(), m_app->scores(), m_app->connection(),
                        &m_app->buzzerBoard(),
                        [this] {
                            return HostWindow::HallView { m_app->hallWindow(), {} };
                        } },
        u"window"_s, QString());
    host.showPhones(*m_phones);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    auto *list = host.findChild<QTreeWidget *>(u"手机列表"_s);
    QScrollBar *bar = list->verticalScrollBar();
    // The list must be long enough to scroll, or its position would prove nothing.
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    const int bottom = bar->value();
    // A rebuild would show up as a model reset or as removed rows.
    QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(list->model(), &QAbstractItemModel::rowsRemoved);

    host.findChild<QPushButton *>(u"加分1"_s)->click();
    QCOMPARE(m_app->scores().score(1), 110);
    // Lets any queued update after the score change run before the checks.
    QCoreApplication::processEvents();
    QCOMPARE(reset.count() + removed.count(), 0);
    QCOMPARE(list->topLevelItemCount(), 30);
    QCOMPARE(bar->value(), bottom);
}

QTEST_MAIN(TestPhoneWindows)
#include "tst_phonewindows.moc"
