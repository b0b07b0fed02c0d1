/*
 * Checks the pure screen-choosing functions against fixed lists of ScreenDescription, with no real
 * screens. chooseScreen turns the contest setting into a 0-based index, matching a 1-based number,
 * an output name in any case, a serial, a model, maker and model, or model:serial, and falls back
 * to the primary index; chooseHostScreen gives no host window, a plain window or a screen;
 * screenListText and screenChoiceLine turn those choices into the text the settings window shows.
 */
#include "ScreenChoice.h"
#include "ScreenListText.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Registers HostScreenChoice with the meta-type system so it can serve as a QTest data column and
// be read with QFETCH.
Q_DECLARE_METATYPE(HostScreenChoice)

// Which screen the "screen" and "host_screen" settings name, on a desktop of
// a laptop panel and two monitors of one model (told apart by their serial
// numbers), or under XWayland, whose outputs have names of their own.
class TestScreenChoice : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void contestScreen_data();
    void contestScreen();
    void hostScreen_data();
    void hostScreen();
    void listsWhatItSees();
    void choiceLine_data();
    void choiceLine();
};

namespace {

// Each entry holds output name, maker, model, serial and desktop geometry, as screenListText
// prints them. The two monitors share maker and model and differ only by serial; the laptop
// panel's serial is empty.
const QList<ScreenDescription> hall = {
    { u"eDP-1"_s, u"BOE"_s, u"0x0747"_s, u""_s, { 0, 0, 1366, 768 } },
    { u"HDMI-1"_s, u"Dell Inc."_s, u"DELL U2415"_s, u"7MT0184S1234"_s, { 1366, 0, 1920, 1200 } },
    { u"DP-2"_s, u"Dell Inc."_s, u"DELL U2415"_s, u"7MT0184S9876"_s, { 3286, 0, 1920, 1200 } },
};

// Only output names; the other fields stay default, which the list prints as 0×0 with no model.
const QList<ScreenDescription> xwayland = {
    { u"XWAYLAND0"_s },
    { u"XWAYLAND1"_s },
};

} // namespace

void TestScreenChoice::contestScreen_data()
{
    QTest::addColumn<QList<ScreenDescription>>("screens");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("primary");
    QTest::addColumn<int>("chosen");

    // primary and chosen are 0-based indices; an empty or blank setting gives the primary.
    QTest::newRow("empty: primary") << hall << u""_s << 0 << 0;
    QTest::newRow("blanks only, primary is the second") << hall << u"  "_s << 1 << 1;
    // Numbers in the setting count from 1: "2" gives index 1, while "4", "0" and "-1" name no
    // screen, so the primary is used.
    QTest::newRow("number 2") << hall << u"2"_s << 0 << 1;
    QTest::newRow("number 1 while the primary is 2") << hall << u"1"_s << 1 << 0;
    QTest::newRow("blanks around the number") << hall << u" 3 "_s << 0 << 2;
    QTest::newRow("number past the last screen") << hall << u"4"_s << 0 << 0;
    QTest::newRow("number 0") << hall << u"0"_s << 1 << 1;
    QTest::newRow("negative number") << hall << u"-1"_s << 0 << 0;
    QTest::newRow("output name") << hall << u"DP-2"_s << 0 << 2;
    QTest::newRow("output name in another case") << hall << u"hdmi-1"_s << 0 << 1;
    QTest::newRow("unknown output name") << hall << u"VGA-1"_s << 1 << 1;
    QTest::newRow("serial number") << hall << u"7MT0184S9876"_s << 0 << 2;
    // Models match in any case, and a model shared by two monitors picks the first in list order,
    // index 1 rather than 2.
    QTest::newRow("model: the first of its model") << hall << u"dell u2415"_s << 0 << 1;
    QTest::newRow("maker and model") << hall << u"BOE 0x0747"_s << 1 << 0;
    QTest::newRow("model and serial") << hall << u"DELL U2415:7MT0184S9876"_s << 0 << 2;
    // Blanks at both ends and around the colon are dropped before matching.
    QTest::newRow("maker, model and serial, blanks around")
        << hall << u" Dell Inc. DELL U2415 : 7MT0184S1234 "_s << 2 << 1;
    // When the serial after a known model matches no screen, the result is the primary, not the
    // first screen of that model.
    QTest::newRow("model with a serial no monitor has") << hall << u"DELL U2415:0000"_s << 0 << 0;
    QTest::newRow("serial of another model") << hall << u"0x0747:7MT0184S9876"_s << 0 << 0;
    QTest::newRow("unknown model") << hall << u"LG 27UK850"_s << 2 << 2;
    // The laptop reports no serial: an empty one never matches.
    QTest::newRow("empty serial after the model") << hall << u"0x0747:"_s << 1 << 1;
    QTest::newRow("XWayland: connector name falls back") << xwayland << u"HDMI-1"_s << 0 << 0;
    QTest::newRow("XWayland: its own name") << xwayland << u"XWAYLAND1"_s << 0 << 1;
    // These outputs report no model, so a model name cannot match and the primary is used.
    QTest::newRow("XWayland: no model to find") << xwayland << u"DELL U2415"_s << 1 << 1;
    QTest::newRow("no screens at all") << QList<ScreenDescription>() << u"1"_s << -1 << -1;
}

void TestScreenChoice::contestScreen()
{
    QFETCH(QList<ScreenDescription>, screens);
    QFETCH(QString, setting);
    QFETCH(int, primary);
    QFETCH(int, chosen);
    QCOMPARE(chooseScreen(setting, screens, primary), chosen);
}

void TestScreenChoice::hostScreen_data()
{
    using Kind = HostScreenChoice::Kind;
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("contestScreen");
    QTest::addColumn<HostScreenChoice>("chosen");

    // Host choices are made with the contest on index 1. An empty setting means no host window;
    // "window" matches in any case with blanks trimmed and gives Kind::Window with index -1.
    QTest::newRow("empty: no host window") << u""_s << 1 << HostScreenChoice {};
    QTest::newRow("window") << u" Window "_s << 1 << HostScreenChoice { Kind::Window, -1 };
    QTest::newRow("the laptop by number") << u"1"_s << 1 << HostScreenChoice { Kind::Screen, 0 };
    QTest::newRow("a monitor by serial") << u"7MT0184S9876"_s << 1 << HostScreenChoice { Kind::Screen, 2 };
    // The model resolves to index 1, the contest's own screen, so no host window is used.
    QTest::newRow("the contest's own screen by model: none") << u"DELL U2415"_s << 1 << HostScreenChoice {};
    // Unlike the contest screen, a host setting that names nothing falls back to a plain window,
    // not to the primary.
    QTest::newRow("no such screen: a window") << u"HDMI-2"_s << 1 << HostScreenChoice { Kind::Window, -1 };
    QTest::newRow("no such number: a window") << u"9"_s << 1 << HostScreenChoice { Kind::Window, -1 };
}

void TestScreenChoice::hostScreen()
{
    QFETCH(QString, setting);
    QFETCH(int, contestScreen);
    QFETCH(HostScreenChoice, chosen);
    QCOMPARE(chooseHostScreen(setting, hall, contestScreen), chosen);
}

// The whole list, as the settings window shows it: each screen, which one
// the contest and the host window use, and how to name them.
void TestScreenChoice::listsWhatItSees()
{
    const QString expected = u"本机的屏幕（按桌面的顺序）：\n"
                             u"1 eDP-1 1366×768  主屏幕  ← 主持人屏幕\n"
                             u"    BOE  0x0747\n"
                             u"2 HDMI-1 1920×1200\n"
                             u"    Dell Inc.  DELL U2415  序列号 7MT0184S1234\n"
                             u"3 DP-2 1920×1200  ← 比赛屏幕\n"
                             u"    DELL U2415  序列号 7MT0184S9876\n"
                             u"\n"
                             u"比赛屏幕：3 DP-2 1920×1200\n"
                             u"    （screen=DELL U2415:7MT0184S9876）\n"
                             u"主持人屏幕：1 eDP-1 1366×768\n"
                             u"    （host_screen=1）\n"
                             u"\n"
                             u"font.ini 的 screen 和 host_screen 可写屏幕的编号（2）、名称（HDMI-1）、"
                             u"序列号、型号，或 型号:序列号。"_s;
    QList<ScreenDescription> screens = hall;
    // As this model name begins with the maker, the list prints only the model for screen 3, while
    // screen 2 still shows both.
    screens[2].manufacturer = u"DELL"_s; // repeated in the model name: said once
    // Arguments are the screens, the primary index, the contest setting and the host setting; the
    // contest resolves by model:serial to screen 3 and the host by number to screen 1.
    QCOMPARE(screenListText({ screens, 0, u"DELL U2415:7MT0184S9876"_s, u"1"_s }), expected);

    // A setting that names no screen says so; a monitor that tells nothing too.
    const QString fallback = screenListText({ xwayland, 0, u"HDMI-1"_s, u""_s });
    // A screen that reports no model gets a line saying so in place of maker and model.
    QVERIFY2(fallback.contains(u"1 XWAYLAND0 0×0  主屏幕  ← 比赛屏幕\n    （未报告型号）\n"_s), qPrintable(fallback));
    // No output here is named "HDMI-1", so the contest falls back to the primary and the text says
    // why; an empty host setting reads as not set.
    QVERIFY2(fallback.contains(u"比赛屏幕：1 XWAYLAND0 0×0\n    （screen=HDMI-1：没有这个屏幕，用主屏幕）\n"
                               u"主持人屏幕：无\n    （host_screen 未设置）"_s),
        qPrintable(fallback));
}

void TestScreenChoice::choiceLine_data()
{
    QTest::addColumn<QList<ScreenDescription>>("screens");
    QTest::addColumn<QString>("contest");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("line");

    QTest::newRow("nothing set") << hall << u""_s << u""_s << u"比赛屏幕：1 eDP-1 1366×768；主持人屏幕：无"_s;
    QTest::newRow("projector by serial, host as a window")
        << hall << u"7MT0184S1234"_s << u"window"_s << u"比赛屏幕：2 HDMI-1 1920×1200；主持人屏幕：普通窗口"_s;
    // An unresolved host setting gives a plain window, as chooseHostScreen does.
    QTest::newRow("XWayland: a connector name falls back, the host takes a window")
        << xwayland << u"HDMI-1"_s << u"eDP-1"_s << u"比赛屏幕：1 XWAYLAND0 0×0；主持人屏幕：普通窗口"_s;
    // With no screens the contest has none at all, while the host still falls back to a plain
    // window.
    QTest::newRow("no screens") << QList<ScreenDescription>() << u"2"_s << u"1"_s
                                << u"比赛屏幕：无；主持人屏幕：普通窗口"_s;
}

void TestScreenChoice::choiceLine()
{
    QFETCH(QList<ScreenDescription>, screens);
    QFETCH(QString, contest);
    QFETCH(QString, host);
    QFETCH(QString, line);
    // The primary index is 0, or -1 for an empty list, the same value chooseScreen returns when
    // there are no screens.
    QCOMPARE(screenChoiceLine({ screens, screens.isEmpty() ? -1 : 0, contest, host }), line);
}

QTEST_GUILESS_MAIN(TestScreenChoice)
#include "tst_screenchoice.moc"
