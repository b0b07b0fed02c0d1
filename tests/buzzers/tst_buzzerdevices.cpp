// Which keyboard is each team's while keyboards come and go: device lists as
// the X server gives them, one after the other, and the teams' devices after
// the last. The keyboards' identities from their device nodes' by-path links.

#include "BuzzerDevices.h"
#include "BuzzerTeams.h"
#include "DeviceIdentity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "10|Buzzer|by-path:usb-1;11|Buzzer|": id, name, identity.
QList<KeyboardDevice> deviceList(const QString &text)
{
    QList<KeyboardDevice> devices;
    for (const QString &device : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList fields = device.split(u'|');
        devices.append({ fields.at(0).toInt(), fields.at(1), fields.value(2) });
    }
    return devices;
}

QList<BuzzerKey> keyList(const QStringList &texts)
{
    QList<BuzzerKey> keys;
    for (const QString &text : texts)
        keys.append(BuzzerKey::fromText(text));
    return keys;
}

// Each team's device, "-" for a missing keyboard, "." for no buzzer.
QString teamDevices(const BuzzerDevices &devices, int teams)
{
    QStringList shown;
    for (int team = 0; team < teams; ++team) {
        const std::optional<int> device = devices.deviceOf(team);
        shown << (device ? QString::number(*device) : devices.isMissing(team) ? u"-"_s : u"."_s);
    }
    return shown.join(u' ');
}

const QString twoOfOneName = u"10|Buzzer;11|Buzzer"_s;

} // namespace

class TestBuzzerDevices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void teamsFollowTheirKeyboards_data();
    void teamsFollowTheirKeyboards();
    void labelsStayWithTheirDevices();
    void keysLearnedAnewAreMatchedAgain();
    void missingTeamIsNobodysBuzzer();
    void identityFromTheDeviceNode_data();
    void identityFromTheDeviceNode();
};

void TestBuzzerDevices::teamsFollowTheirKeyboards_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("steps"); // the device lists, the first one at start
    QTest::addColumn<QString>("expected");

    const QStringList byPlace { u"24,Buzzer"_s, u"24,Buzzer#2"_s };
    const QStringList byPort { u"24,Buzzer,by-path:usb-1"_s, u"24,Buzzer#2,by-path:usb-2"_s };
    QTest::newRow("two of one name") << byPlace << QStringList { twoOfOneName } << u"10 11"_s;
    QTest::newRow("first unplugged while running")
        << byPlace << QStringList { twoOfOneName, u"11|Buzzer"_s } << u"- 11"_s;
    QTest::newRow("second unplugged while running")
        << byPlace << QStringList { twoOfOneName, u"10|Buzzer"_s } << u"10 -"_s;
    QTest::newRow("first plugged back with a new id")
        << byPlace << QStringList { twoOfOneName, u"11|Buzzer"_s, u"11|Buzzer;12|Buzzer"_s } << u"12 11"_s;
    QTest::newRow("both unplugged and back: by place again")
        << byPlace << QStringList { twoOfOneName, {}, u"12|Buzzer"_s, u"12|Buzzer;13|Buzzer"_s } << u"12 13"_s;
    QTest::newRow("a third of the name plugged in with a lower id")
        << byPlace << QStringList { twoOfOneName, u"5|Buzzer;10|Buzzer;11|Buzzer"_s } << u"10 11"_s;
    QTest::newRow("an id reused by another keyboard")
        << byPlace << QStringList { twoOfOneName, u"10|Laptop;11|Buzzer"_s } << u"- 11"_s;
    QTest::newRow("other keyboards come and go")
        << byPlace << QStringList { twoOfOneName, u"3|Laptop;10|Buzzer;11|Buzzer"_s, u"11|Buzzer;14|Laptop"_s }
        << u"- 11"_s;

    // After a restart the ports decide, whatever the order and the ids.
    QTest::newRow("restart in another order, by port")
        << byPort << QStringList { u"10|Buzzer|by-path:usb-2;11|Buzzer|by-path:usb-1"_s } << u"11 10"_s;
    QTest::newRow("restart with the first missing, by port")
        << byPort << QStringList { u"11|Buzzer|by-path:usb-2"_s } << u"- 11"_s;
    QTest::newRow("renumbered, by port") << byPort
                                         << QStringList { u"10|Buzzer|by-path:usb-1;11|Buzzer|by-path:usb-2"_s, {},
                                                u"20|Buzzer|by-path:usb-2;21|Buzzer|by-path:usb-1"_s }
                                         << u"21 20"_s;
    QTest::newRow("moved to another port: missing, not guessed")
        << byPort << QStringList { u"10|Buzzer|by-path:usb-3;11|Buzzer|by-path:usb-2"_s } << u"- 11"_s;
    QTest::newRow("another name in the port") << byPort << QStringList { u"10|Keyboard|by-path:usb-1"_s } << u"- -"_s;
    // Without a property the place among the devices of the name is all there is.
    QTest::newRow("restart without identities: by place") << byPlace << QStringList { twoOfOneName } << u"10 11"_s;

    const QStringList models { u"24,USB Keyboard,product:1111:0001"_s, u"25,USB Keyboard#2,product:2222:0002"_s };
    QTest::newRow("two models of one name, first missing")
        << models << QStringList { u"10|USB Keyboard|product:2222:0002"_s } << u"- 10"_s;
    QTest::newRow("two models of one name, another order")
        << models << QStringList { u"10|USB Keyboard|product:2222:0002;11|USB Keyboard|product:1111:0001"_s }
        << u"11 10"_s;
    const QStringList sameModel { u"24,Buzzer,product:1111:0001"_s, u"24,Buzzer#2,product:1111:0001"_s };
    QTest::newRow("one model twice: by place")
        << sameModel << QStringList { u"10|Buzzer|product:1111:0001;11|Buzzer|product:1111:0001"_s } << u"10 11"_s;
    QTest::newRow("one model twice, one left: one team")
        << sameModel << QStringList { u"11|Buzzer|product:1111:0001"_s } << u"11 -"_s;

    QTest::newRow("several teams on one keyboard")
        << QStringList { u"24,Buzzer"_s, u"25,Buzzer"_s, u"24,Buzzer#2"_s, QString() }
        << QStringList { twoOfOneName, u"11|Buzzer"_s } << u"- - 11 ."_s;
    QTest::newRow("a key stored before identities beside one with it")
        << QStringList { u"24,Buzzer,by-path:usb-1"_s, u"25,Buzzer"_s } << QStringList { u"10|Buzzer|by-path:usb-1"_s }
        << u"10 10"_s;
    QTest::newRow("a key without identity does not take a port's keyboard")
        << QStringList { u"24,Buzzer,by-path:usb-1"_s, u"24,Buzzer#2,by-path:usb-2"_s, u"25,Buzzer"_s }
        << QStringList { u"11|Buzzer|by-path:usb-2"_s } << u"- 11 -"_s;
}

void TestBuzzerDevices::teamsFollowTheirKeyboards()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    // As at start: the key source lists the keyboards, then the stored keys come.
    BuzzerDevices devices;
    devices.setDevices(deviceList(steps.first()));
    devices.setKeys(keyList(keys));
    for (qsizetype step = 1; step < steps.size(); ++step)
        devices.setDevices(deviceList(steps.at(step)));
    QCOMPARE(teamDevices(devices, int(keys.size())), expected);

    // The keys read again (the settings closed, a keyboard came) change nothing.
    devices.setKeys(keyList(keys));
    QCOMPARE(teamDevices(devices, int(keys.size())), expected);
}

// A label names the same device while it is plugged in; a newcomer takes the
// lowest free place of its name.
void TestBuzzerDevices::labelsStayWithTheirDevices()
{
    BuzzerDevices devices;
    devices.setDevices(deviceList(u"12|Buzzer;10|Buzzer;11|Laptop"_s));
    QCOMPARE(devices.label(10), u"Buzzer"_s);
    QCOMPARE(devices.label(12), u"Buzzer#2"_s);
    devices.setDevices(deviceList(u"11|Laptop;12|Buzzer"_s));
    QCOMPARE(devices.label(12), u"Buzzer#2"_s);
    QCOMPARE(devices.label(10), QString());
    devices.setDevices(deviceList(u"11|Laptop;12|Buzzer;13|Buzzer;14|Buzzer"_s));
    QCOMPARE(devices.label(13), u"Buzzer"_s);
    QCOMPARE(devices.label(14), u"Buzzer#3"_s);
    QCOMPARE(devices.label(11), u"Laptop"_s);
}

// The learning window stores a key with the label and identity of the device
// pressed: the team goes to that device at once, the others keep theirs.
void TestBuzzerDevices::keysLearnedAnewAreMatchedAgain()
{
    BuzzerDevices devices;
    devices.setDevices(deviceList(twoOfOneName));
    devices.setKeys(keyList({ u"24,Buzzer"_s, u"24,Buzzer#2"_s }));
    devices.setDevices(deviceList(u"11|Buzzer"_s));
    devices.setDevices(deviceList(u"11|Buzzer;12|Buzzer;13|Buzzer"_s)); // 12 "Buzzer", 13 "Buzzer#3"
    QCOMPARE(teamDevices(devices, 2), u"12 11"_s);
    devices.setKeys(keyList({ u"24,Buzzer#3"_s, u"25,Buzzer#2"_s }));
    QCOMPARE(teamDevices(devices, 2), u"13 11"_s);
    QCOMPARE(devices.teamsOn(13), QList<int> { 0 });
    QCOMPARE(devices.teamsOn(12), QList<int> {});
}

// The issue as the hall saw it: two keyboards of one name, team 1's unplugged.
// Team 2's presses stay team 2's, team 1's key is heard nowhere, and the line
// names team 1 as missing.
void TestBuzzerDevices::missingTeamIsNobodysBuzzer()
{
    const QList<BuzzerKey> keys = keyList({ u"24,Buzzer"_s, u"24,Buzzer#2"_s, u"25,Buzzer"_s });
    BuzzerDevices devices;
    devices.setDevices(deviceList(twoOfOneName));
    devices.setKeys(keys);
    devices.setDevices(deviceList(u"3|Laptop;11|Buzzer"_s));

    BuzzerArbiter arbiter;
    arbiter.setBindings(BuzzerTeams::bindings(keys, &devices));
    QCOMPARE(arbiter.teamOf({ 11, 24, 0, false }), 1);
    QCOMPARE(arbiter.teamOf({ 3, 24, 0, false }), -1);
    QCOMPARE(arbiter.teamOf({ 11, 25, 0, false }), -1);
    QCOMPARE(BuzzerTeams::missingDevices({ u"甲"_s, u"乙"_s, u"丙"_s }, keys, devices),
        u"找不到第1队（甲）的抢答器“Buzzer”：插回后自动恢复，在此之前该队不能抢答。\n"
        "找不到第3队（丙）的抢答器“Buzzer”：插回后自动恢复，在此之前该队不能抢答。"_s);

    // Presses that name no device (no XInput 2) go by key code alone.
    arbiter.setBindings(BuzzerTeams::bindings(keys, nullptr));
    QCOMPARE(arbiter.teamOf({ BuzzerBinding::anyDevice, 25, 0, false }), 2);
}

void TestBuzzerDevices::identityFromTheDeviceNode_data()
{
    QTest::addColumn<QString>("node"); // in the fixture's folder
    QTest::addColumn<bool>("hasProduct");
    QTest::addColumn<QString>("expected");
    QTest::newRow("linked node") << u"event5"_s << true << u"by-path:pci-0000:00:14.0-usb-0:2:1.0-event-kbd"_s;
    QTest::newRow("node named through another link")
        << u"by-id/usb-Buzzer-event-kbd"_s << false << u"by-path:pci-0000:00:14.0-usb-0:2:1.0-event-kbd"_s;
    QTest::newRow("node without a link") << u"event9"_s << true << u"product:046d:c31c"_s;
    QTest::newRow("no such node") << u"event77"_s << true << u"product:046d:c31c"_s;
    QTest::newRow("no node") << QString() << true << u"product:046d:c31c"_s;
    QTest::newRow("nothing") << QString() << false << QString();
}

void TestBuzzerDevices::identityFromTheDeviceNode()
{
    QFETCH(QString, node);
    QFETCH(bool, hasProduct);
    QFETCH(QString, expected);
    // input/event5 and event6 with their by-path links; event9 has none; by-id/… leads to event5.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QDir input(root.filePath(u"input"_s));
    QVERIFY(input.mkpath(u"by-path"_s) && input.mkpath(u"by-id"_s));
    for (const QString &name : { u"event5"_s, u"event6"_s, u"event9"_s }) {
        QFile file(input.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::link(u"../event5"_s, input.filePath(u"by-path/pci-0000:00:14.0-usb-0:2:1.0-event-kbd"_s)));
    QVERIFY(QFile::link(u"../event6"_s, input.filePath(u"by-path/pci-0000:00:14.0-usb-0:3:1.0-event-kbd"_s)));
    QVERIFY(QFile::link(u"../event404"_s, input.filePath(u"by-path/platform-dangling-event-kbd"_s)));
    QVERIFY(QFile::link(u"../event5"_s, input.filePath(u"by-id/usb-Buzzer-event-kbd"_s)));

    const QString path = node.isEmpty() ? QString() : input.filePath(node);
    const std::optional<DeviceIdentity::UsbProduct> product
        = hasProduct ? std::optional(DeviceIdentity::UsbProduct { 0x046d, 0xc31c }) : std::nullopt;
    QCOMPARE(DeviceIdentity::identity(path, product, input.filePath(u"by-path"_s)), expected);
}

QTEST_GUILESS_MAIN(TestBuzzerDevices)
#include "tst_buzzerdevices.moc"
