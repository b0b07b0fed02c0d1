// Where there is no X11 (here the offscreen platform) the combinations become
// shortcuts of the program: they still notify the ids, while the program has the focus.

#include "GlobalHotkeys.h"
#include "HotkeyTable.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

class TestGlobalHotkeysFallback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void eachCombinationNotifiesItsId_data();
    void eachCombinationNotifiesItsId();
    void otherKeysNotifyNothing_data();
    void otherKeysNotifyNothing();
    void unknownKeysAreRefused_data();
    void unknownKeysAreRefused();

private:
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<GlobalHotkeys> m_hotkeys;
    QList<int> m_ids;
};

void TestGlobalHotkeysFallback::init()
{
    m_window = std::make_unique<QWidget>();
    m_hotkeys = std::make_unique<GlobalHotkeys>(m_window.get());
    for (const HotkeyRow &row : hotkeyTable)
        m_ids.append(m_hotkeys->registerHotkey(row.modifierFlags, row.virtualKey));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestGlobalHotkeysFallback::cleanup()
{
    m_hotkeys.reset();
    m_window.reset();
    m_ids.clear();
}

void TestGlobalHotkeysFallback::eachCombinationNotifiesItsId_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers none;
    QTest::newRow("Ctrl+1") << 1 << int(Qt::Key_1) << ctrl;
    QTest::newRow("Ctrl+2") << 2 << int(Qt::Key_2) << ctrl;
    QTest::newRow("Ctrl+3") << 3 << int(Qt::Key_3) << ctrl;
    QTest::newRow("Ctrl+C") << 4 << int(Qt::Key_C) << ctrl;
    QTest::newRow("F5") << 5 << int(Qt::Key_F5) << none;
    QTest::newRow("Ctrl+V") << 6 << int(Qt::Key_V) << ctrl;
    QTest::newRow("F1") << 7 << int(Qt::Key_F1) << none;
    QTest::newRow("F2") << 8 << int(Qt::Key_F2) << none;
    QTest::newRow("F3") << 9 << int(Qt::Key_F3) << none;
    QTest::newRow("Ctrl+X") << 10 << int(Qt::Key_X) << ctrl;
}

void TestGlobalHotkeysFallback::eachCombinationNotifiesItsId()
{
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    QVERIFY(!m_hotkeys->isSystemWide());
    QCOMPARE(QSet<int>(m_ids.cbegin(), m_ids.cend()).size(), 10);
    QVERIFY(!m_ids.contains(0));

    QSignalSpy pressed(m_hotkeys.get(), &GlobalHotkeys::hotkeyPressed);
    QTest::keyClick(m_window.get(), Qt::Key(key), modifiers);
    QCOMPARE(pressed.size(), 1);
    QCOMPARE(pressed.at(0).at(0).toInt(), m_ids.at(row - 1));
    QCOMPARE(pressed.at(0).at(1).toInt(), 0);
}

void TestGlobalHotkeysFallback::otherKeysNotifyNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Ctrl+Shift+C") << int(Qt::Key_C) << (Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("C") << int(Qt::Key_C) << Qt::KeyboardModifiers();
    QTest::newRow("Shift+F1") << int(Qt::Key_F1) << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

void TestGlobalHotkeysFallback::otherKeysNotifyNothing()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    QSignalSpy pressed(m_hotkeys.get(), &GlobalHotkeys::hotkeyPressed);
    QTest::keyClick(m_window.get(), Qt::Key(key), modifiers);
    QCOMPARE(pressed.size(), 0);
}

void TestGlobalHotkeysFallback::unknownKeysAreRefused_data()
{
    QTest::addColumn<int>("modifierFlags");
    QTest::addColumn<int>("virtualKey");
    QTest::newRow("Enter") << 0 << 0x0D;
    QTest::newRow("keypad 1") << 2 << 0x61;
    QTest::newRow("unknown modifier flag") << 0x10 << int('C');
}

void TestGlobalHotkeysFallback::unknownKeysAreRefused()
{
    QFETCH(int, modifierFlags);
    QFETCH(int, virtualKey);
    QCOMPARE(m_hotkeys->registerHotkey(modifierFlags, virtualKey), 0);
}

QTEST_MAIN(TestGlobalHotkeysFallback)
#include "tst_globalhotkeys_fallback.moc"
