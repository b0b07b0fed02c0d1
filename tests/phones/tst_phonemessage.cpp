// Every frame a page may send is checked before it reaches the program: the
// frames the pages send pass, everything else is refused whole.

#include "PhoneMessage.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// PhoneMessage::parse is fed raw frames together with a sender and a roster of four teams, so team
// indexes 0 to 3 are valid and 4 is the first one past the end. Each refused_data row must come
// back with no message and a reason. Each accepted_data row must come back with its kind and phone
// time, plus the fields the row lists for commands and syncs. The sender is a team index or
// `remote`, and several frames pass or fail only because of who sent them, such as a press naming
// a team or any command.
constexpr int teams = 4;
// The sender value for a frame that came over the remote's link rather than a team's.
constexpr int remote = PhoneMessage::fromRemote;

} // namespace

class TestPhoneMessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refused_data();
    void refused();
    void accepted_data();
    void accepted();
};

void TestPhoneMessage::refused_data()
{
    // Each row holds the frame's bytes and its sender; every row here must end in a refusal.
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("sender");

    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("malformed JSON") << QByteArray(R"({"kind":"press","t":12)") << 0;
    QTest::newRow("JSON array") << QByteArray(R"([{"kind":"press","t":12}])") << 0;
    QTest::newRow("JSON text") << QByteArray(R"("press")") << 0;
    QTest::newRow("no kind") << QByteArray(R"({"t":12})") << 0;
    QTest::newRow("kind not a text") << QByteArray(R"({"kind":3,"t":12})") << 0;
    QTest::newRow("unknown kind") << QByteArray(R"({"kind":"win","t":12})") << 0;
    QTest::newRow("kind in other case") << QByteArray(R"({"kind":"PRESS","t":12})") << 0;
    // 4100 bytes of padding inside an otherwise valid ping push the frame past 4 KB, so the size
    // alone must cause the refusal.
    QByteArray large = R"({"kind":"ping","t":1,"pad":")" + QByteArray(4100, 'x') + R"("})";
    QTest::newRow("over 4 KB") << large << 0;
    QTest::newRow("ping time a text") << QByteArray(R"({"kind":"ping","t":"12"})") << 0;
    // With the huge case below, phone times must be neither negative nor too large; 0 itself
    // passes, as the ping from the remote in accepted_data shows.
    QTest::newRow("ping time negative") << QByteArray(R"({"kind":"ping","t":-1})") << 0;
    QTest::newRow("ping time huge") << QByteArray(R"({"kind":"ping","t":1e300})") << 0;
    // Press rows come from team 1, so only the frame itself, or a team field that does not match
    // the sender, can refuse them.
    QTest::newRow("press without time") << QByteArray(R"({"kind":"press"})") << 1;
    QTest::newRow("press time null") << QByteArray(R"({"kind":"press","t":null})") << 1;
    // Naming team 2 while sending as team 1 is refused; naming the sender's own team passes in
    // accepted_data.
    QTest::newRow("press for another team") << QByteArray(R"({"kind":"press","t":5,"team":2})") << 1;
    QTest::newRow("press team a text") << QByteArray(R"({"kind":"press","t":5,"team":"1"})") << 1;
    // A press is only taken from a team, not from the remote.
    QTest::newRow("press from the remote") << QByteArray(R"({"kind":"press","t":5})") << remote;
    // The phone claims it got the pong at 40, before it sent its ping at 50; a reply cannot come
    // before its request, so the sync is refused.
    QTest::newRow("sync backwards") << QByteArray(R"({"kind":"sync","t":50,"p":1000,"r":40})") << 0;
    QTest::newRow("sync without program time") << QByteArray(R"({"kind":"sync","t":50,"r":60})") << 0;
    // The program time echoed back must be present and a whole number.
    QTest::newRow("sync program time fraction") << QByteArray(R"({"kind":"sync","t":50,"p":10.5,"r":60})") << 0;
    // Commands are only taken from the remote: the same draw command passes in accepted_data when
    // sent as `remote`.
    QTest::newRow("command from a team") << QByteArray(R"({"kind":"command","command":"draw"})") << 0;
    QTest::newRow("command unknown") << QByteArray(R"({"kind":"command","command":"quit"})") << remote;
    QTest::newRow("command name a number") << QByteArray(R"({"kind":"command","command":1})") << remote;
    // Risk values 15 and 40 are refused while 30 passes in accepted_data, so only certain values
    // are accepted; a risk command with no value is refused too.
    QTest::newRow("risk value 15") << QByteArray(R"({"kind":"command","command":"value","value":15})") << remote;
    QTest::newRow("risk value 40") << QByteArray(R"({"kind":"command","command":"value","value":40})") << remote;
    QTest::newRow("risk value missing") << QByteArray(R"({"kind":"command","command":"value"})") << remote;
    QTest::newRow("plus without team") << QByteArray(R"({"kind":"command","command":"plus"})") << remote;
    // With four teams the last index is 3, so 4 is one past the roster; -1 and 1.5 are refused for
    // the same field.
    QTest::newRow("plus team past roster") << QByteArray(R"({"kind":"command","command":"plus","team":4})") << remote;
    QTest::newRow("minus team negative") << QByteArray(R"({"kind":"command","command":"minus","team":-1})") << remote;
    QTest::newRow("plus team fraction") << QByteArray(R"({"kind":"command","command":"plus","team":1.5})") << remote;
}

void TestPhoneMessage::refused()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, sender);
    const ParsedPhoneMessage parsed = PhoneMessage::parse(frame, sender, teams);
    // Both must hold: no message and a non-empty reason, so every refusal says why.
    QVERIFY(!parsed.message);
    QVERIFY(!parsed.problem.isEmpty());
}

void TestPhoneMessage::accepted_data()
{
    // Kinds are cast to int to fit these columns; team -1 and value 0 fill the rows where
    // accepted() does not check those fields.
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("sender");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("phoneTime");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("team");
    QTest::addColumn<int>("value");

    using K = RemoteCommand::Kind;
    const int ping = int(PhoneMessage::Kind::Ping), press = int(PhoneMessage::Kind::Press),
              sync = int(PhoneMessage::Kind::Sync), command = int(PhoneMessage::Kind::Command);
    QTest::newRow("ping") << QByteArray(R"({"kind":"ping","t":1234.5})") << 0 << ping << 1234.5 << 0 << -1 << 0;
    // Pings pass from the remote as well as from teams, and a phone time of 0 is allowed.
    QTest::newRow("ping from the remote")
        << QByteArray(R"({"kind":"ping","t":0})") << remote << ping << 0.0 << 0 << -1 << 0;
    // accepted() checks every Sync row against fixed values, so any new sync row must carry p
    // 987654321 and r 61.5.
    QTest::newRow("sync") << QByteArray(R"({"kind":"sync","t":50.25,"p":987654321,"r":61.5})") << 2 << sync << 50.25
                          << 0 << -1 << 0;
    QTest::newRow("press") << QByteArray(R"({"kind":"press","t":8000.125})") << 3 << press << 8000.125 << 0 << -1 << 0;
    QTest::newRow("press naming its own team")
        << QByteArray(R"({"kind":"press","t":9,"team":1})") << 1 << press << 9.0 << 0 << -1 << 0;
    // A field the parser does not know, even an array, does not refuse the frame.
    QTest::newRow("unknown fields are ignored")
        << QByteArray(R"({"kind":"press","t":9,"x":[1,2]})") << 1 << press << 9.0 << 0 << -1 << 0;
    QTest::newRow("draw") << QByteArray(R"({"kind":"command","command":"draw"})") << remote << command << 0.0
                          << int(K::Draw) << -1 << 0;
    QTest::newRow("risk 30") << QByteArray(R"({"kind":"command","command":"value","value":30})") << remote << command
                             << 0.0 << int(K::RiskValue) << -1 << 30;
    QTest::newRow("plus last team") << QByteArray(R"({"kind":"command","command":"plus","team":3})") << remote
                                    << command << 0.0 << int(K::AddQuestionValue) << 3 << 0;
    QTest::newRow("minus first team") << QByteArray(R"({"kind":"command","command":"minus","team":0})") << remote
                                      << command << 0.0 << int(K::DeductQuestionValue) << 0 << 0;
    QTest::newRow("arm") << QByteArray(R"({"kind":"command","command":"arm"})") << remote << command << 0.0
                         << int(K::ArmBuzzers) << -1 << 0;
}

void TestPhoneMessage::accepted()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, sender);
    QFETCH(int, kind);
    QFETCH(double, phoneTime);
    QFETCH(int, command);
    QFETCH(int, team);
    QFETCH(int, value);
    const ParsedPhoneMessage parsed = PhoneMessage::parse(frame, sender, teams);
    QVERIFY2(parsed.message, qPrintable(parsed.problem));
    QCOMPARE(int(parsed.message->kind), kind);
    QCOMPARE(parsed.message->phoneTime, phoneTime);
    // Command fields are only compared for commands; other kinds leave them unchecked.
    if (parsed.message->kind == PhoneMessage::Kind::Command) {
        QCOMPARE(int(parsed.message->command.kind), command);
        QCOMPARE(parsed.message->command.team, team);
        QCOMPARE(parsed.message->command.value, value);
    }
    if (parsed.message->kind == PhoneMessage::Kind::Sync) {
        QCOMPARE(parsed.message->programTime, 987654321);
        QCOMPARE(parsed.message->phoneReceived, 61.5);
    }
}

// The parser needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestPhoneMessage)
#include "tst_phonemessage.moc"
