// The ten hotkeys as the quiz master reads them (on the host window's buttons
// and in the message naming those another program holds) and as the desktop's
// shortcuts portal is asked for them.

#include "GlobalHotkeys.h"
#include "HotkeyTable.h"
#include "PortalShortcuts.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Q_DECLARE_METATYPE lets ContestCommand be a QTest data column, because QFETCH reads each column
// back out of a QVariant.
Q_DECLARE_METATYPE(ContestCommand)

class TestHotkeyTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsInTheirOrder_data();
    void rowsInTheirOrder();
    void portalTriggers_data();
    void portalTriggers();
};

void TestHotkeyTable::rowsInTheirOrder_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<ContestCommand>("command");
    QTest::addColumn<QString>("trigger");
    // Each row gives a 1-based position in hotkeyTable, the text the quiz master reads, the
    // command and the portal trigger. Letter keys are uppercase in the text but lowercase in the
    // trigger (Ctrl+C becomes "CTRL+c"), while digits and F-keys stay as they are.
    QTest::newRow("1") << 1 << u"Ctrl+1"_s << ContestCommand::RiskValue10 << u"CTRL+1"_s;
    QTest::newRow("2") << 2 << u"Ctrl+2"_s << ContestCommand::RiskValue20 << u"CTRL+2"_s;
    QTest::newRow("3") << 3 << u"Ctrl+3"_s << ContestCommand::RiskValue30 << u"CTRL+3"_s;
    QTest::newRow("4") << 4 << u"Ctrl+C"_s << ContestCommand::Draw << u"CTRL+c"_s;
    QTest::newRow("5") << 5 << u"F5"_s << ContestCommand::CoverScreen << u"F5"_s;
    QTest::newRow("6") << 6 << u"Ctrl+V"_s << ContestCommand::ToggleAnswer << u"CTRL+v"_s;
    QTest::newRow("7") << 7 << u"F1"_s << ContestCommand::TypeCompulsory << u"F1"_s;
    QTest::newRow("8") << 8 << u"F2"_s << ContestCommand::TypeBuzzer << u"F2"_s;
    QTest::newRow("9") << 9 << u"F3"_s << ContestCommand::TypeRisk << u"F3"_s;
    QTest::newRow("10") << 10 << u"Ctrl+X"_s << ContestCommand::StartCountdown << u"CTRL+x"_s;
}

void TestHotkeyTable::rowsInTheirOrder()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(ContestCommand, command);
    QFETCH(QString, trigger);

    // Row numbers start at 1, so row 1 checks hotkeyTable[0] and row 10 checks hotkeyTable[9].
    const HotkeyRow &entry = hotkeyTable[std::size_t(row - 1)];
    QCOMPARE(GlobalHotkeys::text(entry.keys), text);
    QCOMPARE(entry.command, command);
    // Keys and command are looked up in both directions: hotkeyCommand gives the command wrapped
    // in an optional, and hotkeyRow gives back the row with the same keys.
    QCOMPARE(hotkeyCommand(entry.keys), std::optional(command));
    QCOMPARE(hotkeyRow(command).keys, entry.keys);
    QCOMPARE(PortalShortcuts::trigger(entry.keys), trigger);
}

// Modifiers in the portal's order and names; a key without a name asks for no trigger.
void TestHotkeyTable::portalTriggers_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<QString>("trigger");
    // The modifiers are written in one order and must come out as CTRL, ALT, SHIFT, LOGO, with
    // Qt::META named LOGO.
    QTest::newRow("every modifier") << (Qt::META | Qt::SHIFT | Qt::ALT | Qt::CTRL | Qt::Key_K)
                                    << u"CTRL+ALT+SHIFT+LOGO+k"_s;
    QTest::newRow("F12 alone") << QKeyCombination(Qt::Key_F12) << u"F12"_s;
    QTest::newRow("Alt+0") << (Qt::ALT | Qt::Key_0) << u"ALT+0"_s;
    QTest::newRow("Return") << (Qt::CTRL | Qt::Key_Return) << QString();
}

void TestHotkeyTable::portalTriggers()
{
    QFETCH(QKeyCombination, keys);
    QFETCH(QString, trigger);
    QCOMPARE(PortalShortcuts::trigger(keys), trigger);
}

QTEST_MAIN(TestHotkeyTable)
#include "tst_hotkeytable.moc"
