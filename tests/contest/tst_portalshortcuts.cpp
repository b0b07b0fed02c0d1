// The hotkeys in a Wayland session, against a stand-in for the desktop's
// GlobalShortcuts portal on a session bus of the test's own: what the portal
// binds draws a question when it reports the key, whatever has the focus;
// where there is no portal or it says no, the keys still work while the
// program has the focus and the program says so, once.

#include "ContestHotkeys.h"
#include "ContestScreen.h"
#include "DbConnection.h"
#include "GlobalHotkeys.h"
#include "MainConnection.h"
#include "PrivateBus.h"
#include "TempContest.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QShortcut>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using ShortcutList = QList<QPair<QString, QVariantMap>>;

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString shortcutsInterface = u"org.freedesktop.portal.GlobalShortcuts"_s;

// What the stand-in answers.
struct Answers
{
    bool serviceOnBus = true;
    bool globalShortcuts = true; // the portal has the interface
    uint createResponse = 0; // 0 done, 1 cancelled by the user, 2 ended otherwise
    uint bindResponse = 0;
    std::optional<QStringList> bound; // the ids it binds; none: all it was asked for
    bool responseFirst = false; // each request's Response before the call's reply
};

// The portal as the desktop runs it: CreateSession and BindShortcuts answer
// with a request object's path at once and the outcome later, as that
// request's Response signal (or the Response first: the caller knows the
// path in advance); the request's path is made of the caller's name and its
// handle_token.
class StandInPortal final : public QDBusVirtualObject
{
public:
    StandInPortal(const QDBusConnection &bus, const Answers &answers)
        : m_bus(bus)
        , m_answers(answers)
    {
    }

    ShortcutList asked; // what BindShortcuts was given
    QString sessionPath;

    void activate(const QString &id, const QString &session)
    {
        QDBusMessage signal = QDBusMessage::createSignal(portalPath, shortcutsInterface, u"Activated"_s);
        signal.setArguments(
            { QVariant::fromValue(QDBusObjectPath(session)), id, QVariant::fromValue(qulonglong(1)), QVariantMap() });
        m_bus.send(signal);
    }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != shortcutsInterface || !m_answers.globalShortcuts) {
            connection.send(message.createErrorReply(QDBusError::UnknownInterface, u"no such interface"_s));
            return true;
        }
        QString sender = message.service().mid(1);
        sender.replace(u'.', u'_');
        const auto pathFor = [&sender](const QString &kind, const QVariantMap &options, const QString &token) {
            return u"%1/%2/%3/%4"_s.arg(portalPath, kind, sender, options.value(token).toString());
        };
        const QList<QVariant> arguments = message.arguments();
        if (message.member() == u"CreateSession"_s) {
            const auto options = qdbus_cast<QVariantMap>(arguments.value(0));
            const QString request = pathFor(u"request"_s, options, u"handle_token"_s);
            sessionPath = pathFor(u"session"_s, options, u"session_handle_token"_s);
            answer(connection, message, request, m_answers.createResponse, { { u"session_handle"_s, sessionPath } });
            return true;
        }
        if (message.member() == u"BindShortcuts"_s) {
            if (qdbus_cast<QDBusObjectPath>(arguments.value(0)).path() != sessionPath) {
                connection.send(message.createErrorReply(QDBusError::InvalidArgs, u"no such session"_s));
                return true;
            }
            asked = qdbus_cast<ShortcutList>(arguments.value(1));
            const QString request
                = pathFor(u"request"_s, qdbus_cast<QVariantMap>(arguments.value(3)), u"handle_token"_s);
            ShortcutList bound;
            for (const auto &shortcut : std::as_const(asked)) {
                if (!m_answers.bound || m_answers.bound->contains(shortcut.first))
                    bound.append({ shortcut.first, { { u"description"_s, shortcut.second.value(u"description"_s) } } });
            }
            answer(connection, message, request, m_answers.bindResponse,
                { { u"shortcuts"_s, QVariant::fromValue(bound) } });
            return true;
        }
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, u"no such method"_s));
        return true;
    }

private:
    // The call's reply (the request's path) and the request's Response, in the order asked for.
    void answer(const QDBusConnection &connection, const QDBusMessage &call, const QString &request, uint response,
        const QVariantMap &results)
    {
        const QDBusMessage reply = call.createReply(QVariant::fromValue(QDBusObjectPath(request)));
        if (!m_answers.responseFirst)
            connection.send(reply);
        respond(request, response, results);
        if (m_answers.responseFirst)
            connection.send(reply);
    }

    void respond(const QString &request, uint response, const QVariantMap &results)
    {
        QDBusMessage signal = QDBusMessage::createSignal(request, u"org.freedesktop.portal.Request"_s, u"Response"_s);
        signal.setArguments({ response, response == 0 ? results : QVariantMap() });
        m_bus.send(signal);
    }

    QDBusConnection m_bus;
    Answers m_answers;
};

} // namespace

Q_DECLARE_METATYPE(Answers)

class TestPortalShortcuts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void boundKeysDrawWhenTheDesktopReportsThem_data();
    void boundKeysDrawWhenTheDesktopReportsThem();
    void refusalKeepsTheKeysInTheProgramAndSaysSo_data();
    void refusalKeepsTheKeysInTheProgramAndSaysSo();

private:
    // The ten contest hotkeys and the buzzers' Ctrl+K, taken for the window in a Wayland session.
    void takeHotkeys();
    bool waitForAnswer();

    PrivateBus m_bus;
    QString m_busAddress;
    int m_round = 0;
    QString m_clientName;
    QString m_serviceName;
    std::unique_ptr<StandInPortal> m_portal;
    std::unique_ptr<TempContest> m_contest;
    qint64 m_question = 0;
    ContestState m_state;
    DbConnection m_connection;
    std::unique_ptr<ContestScreen> m_screen;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<GlobalHotkeys> m_hotkeys;
    std::unique_ptr<QSignalSpy> m_notices;
};

void TestPortalShortcuts::initTestCase()
{
    if (QStandardPaths::findExecutable(u"dbus-daemon"_s).isEmpty())
        QSKIP("not installed: dbus-daemon");
    qDBusRegisterMetaType<QPair<QString, QVariantMap>>();
    qDBusRegisterMetaType<ShortcutList>();
    QString why;
    QVERIFY2(m_bus.start(&why), qPrintable(why));
    m_busAddress = m_bus.address();
    QVERIFY(!m_busAddress.isEmpty());
}

void TestPortalShortcuts::init()
{
    ++m_round;
    m_clientName = u"program%1"_s.arg(m_round);
    m_serviceName = u"portal%1"_s.arg(m_round);
    m_contest = std::make_unique<TempContest>();
    QVERIFY2(m_contest->isValid(), qPrintable(m_contest->error()));
    m_question = m_contest->addQuestion(u"必答题"_s, u"第一题"_s);
    m_state = ContestState();
    QVERIFY(MainConnection::open(m_connection, m_contest->folder()));
    m_screen = std::make_unique<ContestScreen>(m_state, m_connection);
    m_window = std::make_unique<QWidget>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestPortalShortcuts::cleanup()
{
    m_notices.reset();
    m_hotkeys.reset();
    m_window.reset();
    m_screen.reset();
    m_connection.close();
    m_contest.reset();
    m_portal.reset();
    QDBusConnection::disconnectFromBus(m_clientName);
    QDBusConnection::disconnectFromBus(m_serviceName);
}

void TestPortalShortcuts::takeHotkeys()
{
    GlobalHotkeys::Desktop wayland;
    wayland.waylandSession = true;
    wayland.bus = QDBusConnection::connectToBus(m_busAddress, m_clientName);
    QVERIFY(wayland.bus.isConnected());
    m_hotkeys = std::make_unique<GlobalHotkeys>(m_window.get(), wayland);
    m_notices = std::make_unique<QSignalSpy>(m_hotkeys.get(), &GlobalHotkeys::noticeChanged);
    QVERIFY(m_hotkeys->registerHotkeys(contestHotkeys()).isEmpty());
    QVERIFY(m_hotkeys->registerHotkey({ Qt::CTRL | Qt::Key_K, u"开始抢答"_s }));
    connect(m_hotkeys.get(), &GlobalHotkeys::pressed, m_screen.get(), &ContestScreen::dispatchHotkey);
}

void TestPortalShortcuts::boundKeysDrawWhenTheDesktopReportsThem_data()
{
    QTest::addColumn<bool>("responseFirst");
    QTest::newRow("Response after the call's reply") << false;
    // The session's late reply must not take the program off the binding's request.
    QTest::newRow("Response before the call's reply") << true;
}

void TestPortalShortcuts::boundKeysDrawWhenTheDesktopReportsThem()
{
    QFETCH(bool, responseFirst);
    const QDBusConnection service = QDBusConnection::connectToBus(m_busAddress, m_serviceName);
    Answers answers;
    answers.responseFirst = responseFirst;
    m_portal = std::make_unique<StandInPortal>(service, answers);
    QVERIFY(QDBusConnection(service).registerVirtualObject(portalPath, m_portal.get()));
    QVERIFY(QDBusConnection(service).registerService(portalService));
    takeHotkeys();
    QSignalSpy pressed(m_hotkeys.get(), &GlobalHotkeys::pressed);

    // Asked once, for all eleven, each with what it does and its keys.
    QVERIFY(QTest::qWaitFor([this] { return m_portal->asked.size() == 11; }, 10000));
    const auto draw = std::find_if(m_portal->asked.cbegin(), m_portal->asked.cend(),
        [](const auto &shortcut) { return shortcut.second.value(u"description"_s) == u"随机出题"_s; });
    QVERIFY(draw != m_portal->asked.cend());
    QCOMPARE(draw->second.value(u"preferred_trigger"_s).toString(), u"CTRL+c"_s);
    // The desktop has every key now: the program's own shortcuts go, so no press counts twice.
    QVERIFY(QTest::qWaitFor([this] { return m_window->findChildren<QShortcut *>().isEmpty(); }, 10000));
    QTest::keyClick(m_window.get(), Qt::Key_F1);
    QTest::keyClick(m_window.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(pressed.size(), 0);
    QCOMPARE(m_state.currentType, QString());

    m_portal->activate(u"F1"_s, m_portal->sessionPath);
    m_portal->activate(u"Ctrl+C"_s, m_portal->sessionPath);
    QVERIFY(QTest::qWaitFor([this] { return m_contest->questionFlag(m_question) == u"1"_s; }, 10000));
    QCOMPARE(m_screen->screen().questionText, u"第一题"_s);
    // Another program's session is not ours.
    m_portal->activate(u"F2"_s, u"/org/freedesktop/portal/desktop/session/other/x"_s);
    m_portal->activate(u"F3"_s, m_portal->sessionPath); // marks where the signals have come to
    QVERIFY(QTest::qWaitFor([&pressed] { return pressed.size() == 3; }, 10000));
    QCOMPARE(pressed.at(2).at(0).value<QKeyCombination>(), QKeyCombination(Qt::Key_F3));
    QCOMPARE(m_notices->size(), 0);
    QCOMPARE(m_hotkeys->notice(), QString());
}

void TestPortalShortcuts::refusalKeepsTheKeysInTheProgramAndSaysSo_data()
{
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<bool>("drawByDesktop"); // Ctrl+C is one the desktop bound
    const auto answers = [](auto change) {
        Answers a;
        change(a);
        return a;
    };
    QTest::newRow("no portal") << answers([](Answers &a) { a.serviceOnBus = false; }) << false;
    QTest::newRow("no global shortcuts") << answers([](Answers &a) { a.globalShortcuts = false; }) << false;
    QTest::newRow("session cancelled") << answers([](Answers &a) { a.createResponse = 1; }) << false;
    QTest::newRow("session ended otherwise") << answers([](Answers &a) { a.createResponse = 2; }) << false;
    QTest::newRow("binding cancelled by the user") << answers([](Answers &a) { a.bindResponse = 1; }) << false;
    QTest::newRow("binding ended otherwise") << answers([](Answers &a) { a.bindResponse = 2; }) << false;
    QTest::newRow("nothing bound") << answers([](Answers &a) { a.bound = QStringList {}; }) << false;
    QTest::newRow("only Ctrl+C bound") << answers([](Answers &a) { a.bound = QStringList { u"Ctrl+C"_s }; }) << true;
}

void TestPortalShortcuts::refusalKeepsTheKeysInTheProgramAndSaysSo()
{
    QFETCH(Answers, answers);
    QFETCH(bool, drawByDesktop);

    const QDBusConnection service = QDBusConnection::connectToBus(m_busAddress, m_serviceName);
    m_portal = std::make_unique<StandInPortal>(service, answers);
    if (answers.serviceOnBus) {
        QVERIFY(QDBusConnection(service).registerVirtualObject(portalPath, m_portal.get()));
        QVERIFY(QDBusConnection(service).registerService(portalService));
    }
    takeHotkeys();

    QVERIFY(m_notices->wait(10000));
    QCOMPARE(m_notices->at(0).at(0).toString(), u"当前桌面不允许全局热键：请让本程序窗口保持在前台，或使用手机遥控"_s);
    QCOMPARE(m_hotkeys->notice(), m_notices->at(0).at(0).toString());

    // The keys work while the program has the focus; Ctrl+C by the desktop where it bound it.
    QTest::keyClick(m_window.get(), Qt::Key_F1);
    QCOMPARE(m_state.currentType, u"必答题"_s);
    if (drawByDesktop)
        m_portal->activate(u"Ctrl+C"_s, m_portal->sessionPath);
    else
        QTest::keyClick(m_window.get(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QTest::qWaitFor([this] { return m_contest->questionFlag(m_question) == u"1"_s; }, 10000));

    // Said once.
    QTest::qWait(50);
    QCOMPARE(m_notices->size(), 1);
}

QTEST_MAIN(TestPortalShortcuts)
#include "tst_portalshortcuts.moc"
