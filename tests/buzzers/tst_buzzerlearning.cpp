// Learning the teams' keys: one team after the other, refusals with their
// reason, every key stored the moment it is learned.

#include "BuzzerKeyStore.h"
#include "BuzzerLearning.h"
#include "TempContest.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The default device label for the key() helper; the stored lines checked in the first test carry
// this label.
const QString xtest = u"Virtual core XTEST keyboard"_s;
// Keysyms for the two keys the tests learn. The keycodes passed with them (24, 25) are what gets
// stored.
constexpr quint32 keysymQ = 'q';
constexpr quint32 keysymW = 'w';

// Builds a press as the learning window hears it. The identity carries a port or product tag, and
// modifier marks a press made with Ctrl, Alt or Win held.
HeardKey key(
    quint32 keycode, quint32 keysym, const QString &device = xtest, bool modifier = false, const QString &identity = {})
{
    return { device, keycode, keysym, modifier, identity };
}

} // namespace

class TestBuzzerLearning : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void learnsTeamsInTurnAndStoresAtOnce();
    void refusesReservedKeys_data();
    void refusesReservedKeys();
    void refusesATakenKeyNamingItsTeam();
    void sameKeyOnAnotherDeviceIsFree();
    void samePortIsTheSameKeyboard();
    void keyboardsAreNumberedAndNamedWhenPressed();
    void failedStoreKeepsTheTeam();
    void keyTextRoundTrip_data();
    void keyTextRoundTrip();
};

void TestBuzzerLearning::learnsTeamsInTurnAndStoresAtOnce()
{
    TempContest contest;
    // A foreign group is written first, so the check at the end proves that storing keys leaves
    // other groups in place.
    contest.writeSettings("[myset]\nq=28\n");
    BuzzerLearning learning({ u"甲"_s, u"乙"_s, u"丙"_s }, BuzzerKeyStore::load(3), BuzzerKeyStore::store);
    QCOMPARE(learning.prompt(), u"请按第1队的抢答键（甲）"_s);

    // The second argument is the key's display name. The feedback quotes it with the keyboard's
    // number, 1 here because XTEST is the first keyboard met.
    learning.press(key(24, keysymQ), u"Q"_s);
    QCOMPARE(learning.feedback(), u"第1队（甲）的抢答键：Q（键盘 1）"_s);
    // Stored before the next team is asked, whatever happens afterwards.
    QCOMPARE(BuzzerKeyStore::load(3).at(0), (BuzzerKey { xtest, 24, {} }));
    QCOMPARE(learning.prompt(), u"请按第2队的抢答键（乙）"_s);

    // Skipping stores an empty entry, which shows up as the empty team2= line at the end.
    learning.skip();
    QCOMPARE(learning.feedback(), u"第2队（乙）不用抢答器。"_s);
    learning.press(key(25, keysymW), u"W"_s);
    QVERIFY(learning.isFinished());
    QCOMPARE(learning.prompt(), u"抢答键已全部设置，按 Esc 关闭。"_s);
    // summaryLine takes a team index and a key name; a skipped team reads as having no buzzer.
    QCOMPARE(learning.summaryLine(1, {}), u"第2队（乙）：无抢答器"_s);

    // Each key is saved as keycode then device label. The keysym is not saved, and no identity
    // follows the label because none was heard.
    const QByteArray ini = contest.settingsText();
    QVERIFY2(ini.contains("[myset]\nq=28\n"), ini.constData());
    QVERIFY2(
        ini.contains("[buzzers]\nteam1=24,Virtual core XTEST keyboard\nteam2=\nteam3=25,Virtual core XTEST keyboard\n"),
        ini.constData());
}

void TestBuzzerLearning::refusesReservedKeys_data()
{
    QTest::addColumn<quint32>("keysym");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why");
    const QString hotkey = u"F1 至 F6 是本程序的热键"_s;
    const QString clicker = u"B、句点、空格、PageUp、PageDown 和方向键是翻页器的按键"_s;
    QTest::newRow("F1") << quint32(0xffbe) << u"F1"_s << hotkey;
    QTest::newRow("F5") << quint32(0xffc2) << u"F5"_s << hotkey;
    QTest::newRow("F6") << quint32(0xffc3) << u"F6"_s << hotkey;
    QTest::newRow("b") << quint32('b') << u"B"_s << clicker;
    QTest::newRow(".") << quint32('.') << u"."_s << clicker;
    QTest::newRow("space") << quint32(0x20) << u"空格"_s << clicker;
    QTest::newRow("PageUp") << quint32(0xff55) << u"PageUp"_s << clicker;
    QTest::newRow("PageDown") << quint32(0xff56) << u"PageDown"_s << clicker;
    QTest::newRow("left") << quint32(0xff51) << u"←"_s << clicker;
    QTest::newRow("down") << quint32(0xff54) << u"↓"_s << clicker;
    QTest::newRow("ctrl") << quint32(0xffe3) << u"左 Ctrl"_s << u"Ctrl、Alt、Win 等修饰键按住时不算抢答"_s;
}

void TestBuzzerLearning::refusesReservedKeys()
{
    QFETCH(quint32, keysym);
    QFETCH(QString, name);
    QFETCH(QString, why);
    int stores = 0;
    // The store callback counts its calls; a refused key must never reach it.
    BuzzerLearning learning({ u"甲"_s }, {}, [&](int, const BuzzerKey &) {
        ++stores;
        return Outcome::success();
    });
    // Keycode 60 is arbitrary: the refusal follows from the keysym, and the feedback quotes the
    // name passed in.
    learning.press(key(60, keysym), name);
    QCOMPARE(learning.feedback(), u"%1 不能作抢答键：%2。"_s.arg(name, why));
    QCOMPARE(learning.currentTeam(), 0);
    QCOMPARE(stores, 0);

    // An ordinary key pressed with a modifier held gets its own message and also leaves team 1
    // pending.
    learning.press(key(24, keysymQ, xtest, true), u"Q"_s);
    QCOMPARE(learning.feedback(), u"按住 Ctrl、Alt 或 Win 时按下的键不算抢答，请单独按抢答键。"_s);
    QCOMPARE(learning.currentTeam(), 0);
}

void TestBuzzerLearning::refusesATakenKeyNamingItsTeam()
{
    // Team 3 already has Q from an earlier session; team 1 may not take it.
    BuzzerLearning learning({ u"甲"_s, u"乙"_s, u"丙"_s }, { {}, {}, { xtest, 24, {} } },
        [](int, const BuzzerKey &) { return Outcome::success(); });
    // Team 3's key, loaded at start, counts as taken, and the message names the team that holds
    // it.
    learning.press(key(24, keysymQ), u"Q"_s);
    QCOMPARE(learning.feedback(), u"Q 已是第3队（丙）的抢答键，请换一个键。"_s);
    QCOMPARE(learning.currentTeam(), 0);
    // Team 1 takes W, then team 2 pressing W is refused, naming team 1, so keys learned during
    // this run are checked too.
    learning.press(key(25, keysymW), u"W"_s);
    learning.press(key(25, keysymW), u"W"_s);
    QCOMPARE(learning.feedback(), u"W 已是第1队（甲）的抢答键，请换一个键。"_s);
    learning.skip();
    // Team 3 presses its own key again: kept.
    learning.press(key(24, keysymQ), u"Q"_s);
    // Pressing the key the current team already holds is accepted, which finishes the run.
    QVERIFY(learning.isFinished());
}

void TestBuzzerLearning::sameKeyOnAnotherDeviceIsFree()
{
    BuzzerLearning learning({ u"甲"_s, u"乙"_s }, {}, [](int, const BuzzerKey &) { return Outcome::success(); });
    // The same keycode on two labels is two different keys, so both are accepted and each is
    // stored under the label that was pressed.
    learning.press(key(10, '1', u"USB Buzzer"_s), u"1"_s);
    learning.press(key(10, '1', u"USB Buzzer#2"_s), u"1"_s);
    QVERIFY(learning.isFinished());
    QCOMPARE(learning.keys().at(1), (BuzzerKey { u"USB Buzzer#2"_s, 10, {} }));
}

// A keyboard known by its port is the same keyboard whatever its label was
// when the key was stored.
void TestBuzzerLearning::samePortIsTheSameKeyboard()
{
    const QString port = u"by-path:pci-0000:00:14.0-usb-0:2:1.0-event-kbd"_s;
    // Team 2's stored key carries a port identity under a label different from the one pressed
    // below.
    BuzzerLearning learning({ u"甲"_s, u"乙"_s }, { {}, { u"USB Buzzer#2"_s, 10, port } },
        [](int, const BuzzerKey &) { return Outcome::success(); });
    // Same port, different label: the press is treated as team 2's keyboard and refused.
    learning.press(key(10, '1', u"USB Buzzer"_s, false, port), u"1"_s);
    QCOMPARE(learning.feedback(), u"1 已是第2队（乙）的抢答键，请换一个键。"_s);
    // Same label and keycode on a different port is a different keyboard, so team 1 gets it and
    // learning moves on to team 2.
    learning.press(key(10, '1', u"USB Buzzer"_s, false, u"by-path:pci-0000:00:14.0-usb-0:3:1.0-event-kbd"_s), u"1"_s);
    QCOMPARE(learning.currentTeam(), 1);
}

// The list names keyboards by number in the order it meets them; a press names
// its keyboard and the teams it lights up, or says it is nobody's yet.
void TestBuzzerLearning::keyboardsAreNumberedAndNamedWhenPressed()
{
    // Keyboards from the stored keys are numbered before any press, so team 2's USB Buzzer is
    // already keyboard 1.
    BuzzerLearning learning({ u"甲"_s, u"乙"_s, u"丙"_s }, { {}, { u"USB Buzzer"_s, 10, {} }, {} },
        [](int, const BuzzerKey &) { return Outcome::success(); });
    QCOMPARE(learning.summaryLine(1, u"1"_s), u"第2队（乙）：1，键盘 1（USB Buzzer）"_s);
    learning.press(key(24, keysymQ), u"Q"_s);
    QCOMPARE(learning.feedback(), u"第1队（甲）的抢答键：Q（键盘 2）"_s);
    // showKeyboard takes the teams to light from its caller; it fills keyboardLine and reports
    // them back through litTeams.
    learning.showKeyboard(key(24, keysymQ), { 0 });
    QCOMPARE(learning.keyboardLine(), u"刚才按的是键盘 2（Virtual core XTEST keyboard）：第1队（甲）的抢答器"_s);
    QCOMPARE(learning.litTeams(), QList<int> { 0 });

    // A label not seen before gets the next number, 3, before any key from it is learned; an empty
    // team list reads as nobody's buzzer.
    learning.showKeyboard(key(11, '2', u"USB Buzzer#2"_s), {});
    QCOMPARE(learning.keyboardLine(), u"刚才按的是键盘 3（USB Buzzer#2）：还不是哪一队的抢答器"_s);
    QVERIFY(learning.litTeams().isEmpty());
    learning.press(key(25, keysymW), u"W"_s);
    learning.press(key(11, '2', u"USB Buzzer#2"_s), u"2"_s);
    QCOMPARE(learning.summaryLine(2, u"2"_s), u"第3队（丙）：2，键盘 3（USB Buzzer#2）"_s);
    // Keyboard 1 keeps its number after team 2 was relearned onto XTEST, and the line names every
    // team passed.
    learning.showKeyboard(key(10, '1', u"USB Buzzer"_s), { 1, 2 });
    QCOMPARE(learning.keyboardLine(), u"刚才按的是键盘 1（USB Buzzer）：第2队（乙）、第3队（丙）的抢答器"_s);
}

void TestBuzzerLearning::failedStoreKeepsTheTeam()
{
    // The store fails; its text follows the fixed prefix in the feedback, the team stays current
    // and its key stays unset.
    BuzzerLearning learning({ u"甲"_s }, {}, [](int, const BuzzerKey &) { return Outcome::failure(u"磁盘已满。"_s); });
    learning.press(key(24, keysymQ), u"Q"_s);
    QCOMPARE(learning.feedback(), u"无法保存：磁盘已满。"_s);
    QCOMPARE(learning.currentTeam(), 0);
    QVERIFY(!learning.keys().at(0).isSet());
}

void TestBuzzerLearning::keyTextRoundTrip_data()
{
    // The text form is the keycode, a comma, the device label, then an optional comma and
    // identity.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("device");
    QTest::addColumn<quint32>("keycode");
    QTest::addColumn<QString>("identity");
    const QString port = u"by-path:pci-0000:00:14.0-usb-0:2:1.0-event-kbd"_s;
    QTest::newRow("plain") << u"38,Virtual core XTEST keyboard"_s << xtest << quint32(38) << QString();
    // Commas inside the label survive. Only a last field starting with by-path: or product: and
    // followed by more text is split off as the identity.
    QTest::newRow("comma in the name") << u"10,Buzzer, model 2#2"_s << u"Buzzer, model 2#2"_s << quint32(10)
                                       << QString();
    QTest::newRow("port") << u"10,USB Buzzer#2,"_s + port << u"USB Buzzer#2"_s << quint32(10) << port;
    QTest::newRow("product") << u"10,Buzzer, model 2,product:046d:c31c"_s << u"Buzzer, model 2"_s << quint32(10)
                             << u"product:046d:c31c"_s;
    QTest::newRow("a prefix alone is part of the name")
        << u"10,Buzzer,by-path:"_s << u"Buzzer,by-path:"_s << quint32(10) << QString();
    // Malformed text yields an unset key in each of these rows.
    QTest::newRow("empty") << QString() << QString() << quint32(0) << QString();
    QTest::newRow("no comma") << u"38"_s << QString() << quint32(0) << QString();
    QTest::newRow("not a key code") << u"abc,kbd"_s << QString() << quint32(0) << QString();
    // 300 is refused as a keycode, so the whole text is refused.
    QTest::newRow("out of range") << u"300,kbd"_s << QString() << quint32(0) << QString();
}

void TestBuzzerLearning::keyTextRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, device);
    QFETCH(quint32, keycode);
    QFETCH(QString, identity);
    const BuzzerKey key = BuzzerKey::fromText(text);
    QCOMPARE(key, (BuzzerKey { device, keycode, identity }));
    // Only a set key must print back to the exact text it was read from.
    if (key.isSet())
        QCOMPARE(key.toText(), text);
}

QTEST_GUILESS_MAIN(TestBuzzerLearning)
#include "tst_buzzerlearning.moc"
