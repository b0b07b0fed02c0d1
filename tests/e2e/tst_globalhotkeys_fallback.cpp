// Where there is no X11 (here the offscreen platform) the combinations become
// shortcuts of the program: they still report their presses, while the program has the focus.

#include "ContestHotkeys.h"
#include "GlobalHotkeys.h"
#include "HotkeyTable.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

// Tests GlobalHotkeys where it cannot take keys system-wide. Each test function gets a new window
// with a GlobalHotkeys built on it, registers contestHotkeys() and waits until the window is
// active, so simulated key clicks reach it. Every hotkeyTable row must then emit pressed exactly
// once with its own combination, other keys must emit nothing, and registerHotkey must refuse odd
// or already taken combinations.
class TestGlobalHotkeysFallback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void eachCombinationReportsItself_data();
    void eachCombinationReportsItself();
    void otherKeysReportNothing_data();
    void otherKeysReportNothing();
    void unknownKeysAreRefused_data();
    void unknownKeysAreRefused();

private:
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<GlobalHotkeys> m_hotkeys;
    QList<QKeyCombination> m_refused;
};

void TestGlobalHotkeysFallback::init()
{
    m_window = std::make_unique<QWidget>();
    m_hotkeys = std::make_unique<GlobalHotkeys>(m_window.get());
    // registerHotkeys returns the combinations it refused; the press test expects this list to be
    // empty.
    m_refused = m_hotkeys->registerHotkeys(contestHotkeys());
    m_window->show();
    // The fallback shortcuts act only while the program has the focus, so clicks sent before
    // activation could be lost.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestGlobalHotkeysFallback::cleanup()
{
    // The hotkeys go first, while the window they were built on still exists.
    m_hotkeys.reset();
    m_window.reset();
}

void TestGlobalHotkeysFallback::eachCombinationReportsItself_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    for (const HotkeyRow &row : hotkeyTable)
        QTest::newRow(qPrintable(GlobalHotkeys::text(row.keys))) << row.keys;
}

void TestGlobalHotkeysFallback::eachCombinationReportsItself()
{
    QFETCH(QKeyCombination, keys);

    QVERIFY(!m_hotkeys->isSystemWide());
    QVERIFY(m_refused.isEmpty());
    // Not a Wayland session: nothing to tell the quiz master.
    QCOMPARE(m_hotkeys->notice(), QString());

    QSignalSpy pressed(m_hotkeys.get(), &GlobalHotkeys::pressed);
    // keyClick sends both press and release, so a count of one also shows the release reports
    // nothing.
    QTest::keyClick(m_window.get(), keys.key(), keys.keyboardModifiers());
    QCOMPARE(pressed.size(), 1);
    QCOMPARE(pressed.at(0).at(0).value<QKeyCombination>(), keys);
}

void TestGlobalHotkeysFallback::otherKeysReportNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // A modifier that is extra or missing must not match a registered combination.
    QTest::newRow("Ctrl+Shift+C") << int(Qt::Key_C) << (Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("C") << int(Qt::Key_C) << Qt::KeyboardModifiers();
    QTest::newRow("Shift+F1") << int(Qt::Key_F1) << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

void TestGlobalHotkeysFallback::otherKeysReportNothing()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    QSignalSpy pressed(m_hotkeys.get(), &GlobalHotkeys::pressed);
    QTest::keyClick(m_window.get(), Qt::Key(key), modifiers);
    QCOMPARE(pressed.size(), 0);
}

void TestGlobalHotkeysFallback::unknownKeysAreRefused_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::newRow("Enter") << QKeyCombination(Qt::Key_Return);
    QTest::newRow("keypad 1") << (Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_1);
    QTest::newRow("group switch") << (Qt::GroupSwitchModifier | Qt::Key_C);
    QTest::newRow("taken already") << (Qt::ControlModifier | Qt::Key_C);
}

void TestGlobalHotkeysFallback::unknownKeysAreRefused()
{
    QFETCH(QKeyCombination, keys);
    // A false return is the refusal; the name "x" only fills the entry.
    QVERIFY(!m_hotkeys->registerHotkey({ keys, u"x"_s }));
}

QTEST_MAIN(TestGlobalHotkeysFallback)
#include "tst_globalhotkeys_fallback.moc"
