// The window system the program asks Qt for, from the session's environment.

#include "SessionPlatform.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestSessionPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choose_data();
    void choose();
};

// Each row pairs an environment with the platform string SessionPlatform::choose must return for
// it; an empty expected array means choose returns an empty array.
void TestSessionPlatform::choose_data()
{
    QTest::addColumn<QStringList>("variables"); // NAME=value
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("X11 session") << QStringList { u"DISPLAY=:0"_s, u"XDG_SESSION_TYPE=x11"_s } << QByteArray("xcb");
    // GNOME and KDE on Wayland start XWayland too: the program still runs natively.
    QTest::newRow("Wayland session with XWayland") << QStringList { u"WAYLAND_DISPLAY=wayland-0"_s, u"DISPLAY=:0"_s,
        u"XDG_SESSION_TYPE=wayland"_s, u"XDG_CURRENT_DESKTOP=GNOME"_s }
                                                   << QByteArray("wayland;xcb");
    // With only WAYLAND_DISPLAY set and no DISPLAY, there is no X11 server, so no "xcb" fallback
    // follows "wayland".
    QTest::newRow("Wayland without XWayland")
        << QStringList { u"WAYLAND_DISPLAY=wayland-0"_s } << QByteArray("wayland");
    // A non-empty QT_QPA_PLATFORM gives an empty result even though both displays are set.
    QTest::newRow("platform asked for") << QStringList { u"QT_QPA_PLATFORM=xcb"_s, u"WAYLAND_DISPLAY=wayland-0"_s,
        u"DISPLAY=:0"_s } << QByteArray();
    // QT_QPA_PLATFORM and WAYLAND_DISPLAY are present but empty, so only DISPLAY counts and the
    // result is "xcb".
    QTest::newRow("empty variables count as unset")
        << QStringList { u"QT_QPA_PLATFORM="_s, u"WAYLAND_DISPLAY="_s, u"DISPLAY=:1"_s } << QByteArray("xcb");
    // XDG_SESSION_TYPE alone, with neither display variable, gives an empty result.
    QTest::newRow("no display") << QStringList { u"XDG_SESSION_TYPE=tty"_s } << QByteArray();
}

void TestSessionPlatform::choose()
{
    QFETCH(QStringList, variables);
    QFETCH(QByteArray, expected);
    // A default-constructed QProcessEnvironment is empty, so choose sees only the row's variables
    // and none of the test runner's.
    QProcessEnvironment environment;
    // section(u'=', 0, 0) is the text before the first '=' and section(u'=', 1) is everything
    // after it. For "QT_QPA_PLATFORM=" that inserts the name with an empty value, so the variable
    // is set but empty.
    for (const QString &variable : std::as_const(variables))
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    QCOMPARE(SessionPlatform::choose(environment), expected);
}

QTEST_GUILESS_MAIN(TestSessionPlatform)
#include "tst_sessionplatform.moc"
