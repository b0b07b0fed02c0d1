// Which desktops let keyboard buzzers tell the keyboards apart, from what the
// program sees of them: Qt's platform, XInput 2, the X server's keyboards.

#include "BuzzerDesktop.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Keyboards = BuzzerDesktop::Keyboards;

namespace {

// Keyboard names as a plain X11 session lists them: the XTEST keyboard beside real keyboards, two
// of which share one name.
const QStringList x11Keyboards { u"Virtual core XTEST keyboard"_s, u"AT Translated Set 2 keyboard"_s, u"USB Buzzer"_s,
    u"USB Buzzer#2"_s };

} // namespace

class TestBuzzerDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyboards_data();
    void keyboards();
    void problem_data();
    void problem();
};

// Each row gives the Qt platform name, whether XInput 2 raw keys are available, the X server's
// keyboard names, and the verdict keyboards() must reach.
void TestBuzzerDesktop::keyboards_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("rawKeys");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<Keyboards>("expected");

    // The XTEST keyboard alone still gives Apart, as the next row shows, so real keyboards are not
    // required for that verdict.
    QTest::newRow("X11") << u"xcb"_s << true << x11Keyboards << Keyboards::Apart;
    // An X server started inside a Wayland session (Xvfb, Xephyr) has keyboards of its own.
    QTest::newRow("X11, only the XTEST keyboard")
        << u"xcb"_s << true << QStringList { u"Virtual core XTEST keyboard"_s } << Keyboards::Apart;
    // On X11 without XInput 2 the verdict is ByKeyCode, with no keyboard names at all.
    QTest::newRow("X11 without XInput 2") << u"xcb"_s << false << QStringList() << Keyboards::ByKeyCode;
    // An xwayland-keyboard name gives AllAsOne even though raw keys are available, and the next
    // row shows that its place in the list does not matter.
    QTest::newRow("XWayland under mutter")
        << u"xcb"_s << true << QStringList { u"Virtual core XTEST keyboard"_s, u"xwayland-keyboard:14"_s }
        << Keyboards::AllAsOne;
    QTest::newRow("XWayland under weston, listed first")
        << u"xcb"_s << true << QStringList { u"xwayland-keyboard:12"_s, u"Virtual core XTEST keyboard"_s }
        << Keyboards::AllAsOne;
    // Both Wayland platform names, plain and EGL, give AllAsOne.
    QTest::newRow("native Wayland") << u"wayland"_s << false << QStringList() << Keyboards::AllAsOne;
    QTest::newRow("native Wayland, EGL") << u"wayland-egl"_s << false << QStringList() << Keyboards::AllAsOne;
    // A platform with no window system, or an empty platform name, yields None.
    QTest::newRow("offscreen") << u"offscreen"_s << false << QStringList() << Keyboards::None;
    QTest::newRow("no platform") << QString() << false << QStringList() << Keyboards::None;
}

void TestBuzzerDesktop::keyboards()
{
    QFETCH(QString, platform);
    QFETCH(bool, rawKeys);
    QFETCH(QStringList, names);
    QFETCH(Keyboards, expected);
    // The three inputs go in as one braced aggregate, in column order.
    QCOMPARE(BuzzerDesktop::keyboards({ platform, rawKeys, names }), expected);
}

// Rows pair a verdict and a desktop name with the exact message problem() must return.
void TestBuzzerDesktop::problem_data()
{
    QTest::addColumn<Keyboards>("keyboards");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("expected");

    // Apart expects an empty string, meaning there is nothing to tell the user.
    QTest::newRow("X11") << Keyboards::Apart << u"GNOME"_s << QString();
    // One template serves every AllAsOne row; %1 is the login session to pick, so the desktops
    // differ only in that argument.
    const QString wayland = u"这个桌面分不清各个键盘：键盘抢答器需要 X11 会话（登录时选“%1”），或改用手机抢答。"_s;
    QTest::newRow("GNOME") << Keyboards::AllAsOne << u"GNOME"_s << wayland.arg(u"GNOME on Xorg"_s);
    // A prefixed name containing GNOME gets the GNOME session, and so does an empty desktop name;
    // KDE gets the Plasma session.
    QTest::newRow("Ubuntu's GNOME") << Keyboards::AllAsOne << u"ubuntu:GNOME"_s << wayland.arg(u"GNOME on Xorg"_s);
    QTest::newRow("KDE Plasma") << Keyboards::AllAsOne << u"KDE"_s << wayland.arg(u"Plasma (X11)"_s);
    QTest::newRow("unknown desktop") << Keyboards::AllAsOne << QString() << wayland.arg(u"GNOME on Xorg"_s);
    // The ByKeyCode and None messages have no placeholder, and these rows pass no desktop name.
    QTest::newRow("without XInput 2")
        << Keyboards::ByKeyCode << QString()
        << u"X 服务器没有 XInput 2：抢答键只在本程序的窗口有焦点时起作用，并且不分键盘，只按键码识别。"_s;
    QTest::newRow("no window system") << Keyboards::None << QString()
                                      << u"抢答器只能在 X11 桌面上使用：现在的桌面上抢答键不起作用。"_s;
}

void TestBuzzerDesktop::problem()
{
    QFETCH(Keyboards, keyboards);
    QFETCH(QString, desktop);
    QFETCH(QString, expected);
    QCOMPARE(BuzzerDesktop::problem(keyboards, desktop), expected);
}

QTEST_GUILESS_MAIN(TestBuzzerDesktop)
#include "tst_buzzerdesktop.moc"
