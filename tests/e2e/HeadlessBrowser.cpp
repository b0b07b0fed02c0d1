/*
 * Drives chromium through the DevTools protocol. start launches it with a temporary profile and
 * reads the WebSocket address it prints. It then connects, and every answer that carries an id is
 * stored in m_answers. call sends one numbered command and runs the event loop until the answer
 * with that id arrives. openPhonePage makes a context, a page and a flattened session, and the
 * page helpers send their commands into that session. m_error keeps the last failure for report().
 */
#include "HeadlessBrowser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Bounds both the wait for the DevTools address and the wait for the WebSocket connection.
constexpr int browserStartMs = 30000;

} // namespace

HeadlessBrowser::HeadlessBrowser()
    : m_process(u"chromium"_s)
{
}

HeadlessBrowser::~HeadlessBrowser()
{
    // The socket is dropped at once, without a close handshake, before the browser process is
    // stopped.
    m_socket.abort();
    m_process.stop();
}

QString HeadlessBrowser::program()
{
    return QStandardPaths::findExecutable(u"chromium"_s);
}

bool HeadlessBrowser::start(QString *why)
{
    // QTemporaryDir can fail to create its folder; the profile path would then be unusable.
    if (!m_profile.isValid()) {
        *why = u"no temporary folder for the browser's profile"_s;
        return false;
    }
    // Pages that are not in front keep their timers: every phone is in front of its team.
    const QStringList arguments { u"--headless=new"_s, u"--no-sandbox"_s, u"--remote-debugging-port=0"_s,
        u"--user-data-dir="_s + m_profile.path(), u"--no-first-run"_s, u"--disable-gpu"_s,
        u"--disable-background-timer-throttling"_s, u"--disable-renderer-backgrounding"_s,
        u"--disable-backgrounding-occluded-windows"_s, u"about:blank"_s };
    // With --remote-debugging-port=0, chromium picks a free port itself, so the address has to be
    // read from its output below.
    if (!m_process.start(program(), arguments, QProcessEnvironment::systemEnvironment())) {
        *why = u"chromium does not start\n"_s + report();
        return false;
    }
    // It names its DevTools WebSocket on its error output once it listens.
    static const QRegularExpression listening(u"DevTools listening on (ws://\\S+)"_s);
    QString address;
    const bool found = QTest::qWaitFor(
        [&] {
            address = listening.match(m_process.errorOutput()).captured(1);
            // Stops waiting early if the browser exits; the address is then empty and start fails.
            return !address.isEmpty() || !m_process.isRunning();
        },
        browserStartMs);
    if (!found || address.isEmpty()) {
        *why = u"chromium named no DevTools address\n"_s + report();
        return false;
    }
    // Answers carry the id of their command; protocol events carry none and are dropped here.
    QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket, [this](const QString &text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        if (message.contains("id"_L1))
            m_answers.insert(message.value("id"_L1).toInt(), message);
    });
    // Page.captureScreenshot returns its whole PNG, base64-encoded, inside one message, so large
    // messages must be accepted.
    m_socket.setMaxAllowedIncomingMessageSize(64 * 1024 * 1024);
    m_socket.open(QUrl(address));
    // open() only begins connecting; the state is polled until the connection is up.
    if (!QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, browserStartMs)) {
        *why = u"no DevTools connection to "_s + address + u": "_s + m_socket.errorString();
        return false;
    }
    return true;
}

std::optional<QJsonObject> HeadlessBrowser::call(
    const QString &method, const QJsonObject &params, const QString &session, int timeoutMs)
{
    // Ids only increase, so each answer can belong to just one command.
    const int id = m_nextId++;
    QJsonObject command { { u"id"_s, id }, { u"method"_s, method }, { u"params"_s, params } };
    // With a sessionId the command goes to that page; without one it goes to the browser itself.
    if (!session.isEmpty())
        command.insert(u"sessionId"_s, session);
    m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
    // qWaitFor runs the event loop, so the textMessageReceived handler can fill m_answers
    // meanwhile.
    if (!QTest::qWaitFor([&] { return m_answers.contains(id); }, timeoutMs)) {
        m_error = method + u": no answer"_s;
        return std::nullopt;
    }
    // take() removes the answer, so m_answers holds only answers nobody has claimed.
    const QJsonObject answer = m_answers.take(id);
    if (answer.contains("error"_L1)) {
        m_error = method + u": "_s + answer.value("error"_L1).toObject().value("message"_L1).toString();
        return std::nullopt;
    }
    return answer.value("result"_L1).toObject();
}

QString HeadlessBrowser::openPhonePage(const QString &url, QSize viewport)
{
    // A browser context of its own gives each phone separate cookies and storage.
    const auto context = call(u"Target.createBrowserContext"_s);
    if (!context)
        return {};
    const auto target = call(u"Target.createTarget"_s,
        { { u"url"_s, u"about:blank"_s }, { u"browserContextId"_s, context->value("browserContextId"_L1) } });
    if (!target)
        return {};
    // flatten makes the page's session share this WebSocket, addressed by sessionId, instead of
    // wrapping its messages.
    const auto attached
        = call(u"Target.attachToTarget"_s, { { u"targetId"_s, target->value("targetId"_L1) }, { u"flatten"_s, true } });
    if (!attached)
        return {};
    const QString session = attached->value("sessionId"_L1).toString();
    // The commands are chained with &&, so the first failure stops the rest and m_error names that
    // method. The page is navigated only after the phone metrics and touch are set. With
    // deviceScaleFactor 2, a screenshot of the default 390x844 viewport is 780x1688 pixels.
    const bool ready = call(u"Emulation.setDeviceMetricsOverride"_s,
                           { { u"width"_s, viewport.width() }, { u"height"_s, viewport.height() },
                               { u"deviceScaleFactor"_s, 2 }, { u"mobile"_s, true } },
                           session)
        && call(
            u"Emulation.setTouchEmulationEnabled"_s, { { u"enabled"_s, true }, { u"maxTouchPoints"_s, 5 } }, session)
        && call(u"Page.navigate"_s, { { u"url"_s, url } }, session);
    return ready ? session : QString();
}

QJsonValue HeadlessBrowser::evaluate(const QString &session, const QString &expression)
{
    const auto result
        = call(u"Runtime.evaluate"_s, { { u"expression"_s, expression }, { u"returnByValue"_s, true } }, session);
    // returnByValue sends the value back as JSON. A thrown exception comes back as
    // exceptionDetails and gives undefined here.
    if (!result || result->contains("exceptionDetails"_L1))
        return QJsonValue(QJsonValue::Undefined);
    return result->value("result"_L1).toObject().value("value"_L1);
}

bool HeadlessBrowser::waitFor(const QString &session, const QString &expression, int timeoutMs)
{
    // An undefined result converts to false, so errors count as "not yet" until the timeout.
    return QTest::qWaitFor([&] { return evaluate(session, expression).toBool(); }, timeoutMs);
}

QString HeadlessBrowser::text(const QString &session, const QString &selector)
{
    // The selector goes into the script as a JSON array literal read with [0], so quotes in it
    // stay inside a string. For example, #a"b becomes ["#a\"b"][0].
    const QString json = QString::fromUtf8(QJsonDocument(QJsonArray { selector }).toJson(QJsonDocument::Compact));
    // A missing element falls back to {}, whose textContent is undefined, which then becomes ''.
    return evaluate(session, u"(document.querySelector(%1[0]) || {}).textContent || ''"_s.arg(json)).toString();
}

std::optional<QPointF> HeadlessBrowser::centreOf(const QString &session, const QString &selector)
{
    const QString json = QString::fromUtf8(QJsonDocument(QJsonArray { selector }).toJson(QJsonDocument::Compact));
    const QJsonValue box = evaluate(session,
        u"(function (e) { if (!e) return null; var r = e.getBoundingClientRect();"
        " return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })(document.querySelector(%1[0]))"_s.arg(json));
    // This is null when no element matches, and undefined when evaluate failed.
    if (!box.isObject()) {
        m_error = u"no element "_s + selector;
        return std::nullopt;
    }
    return QPointF(box["x"_L1].toDouble(), box["y"_L1].toDouble());
}

bool HeadlessBrowser::tap(const QString &session, const QString &selector)
{
    const std::optional<QPointF> centre = centreOf(session, selector);
    if (!centre)
        return false;
    // touchEnd with an empty touchPoints list lifts every finger.
    const QJsonArray finger { QJsonObject { { u"x"_s, centre->x() }, { u"y"_s, centre->y() }, { u"id"_s, 1 } } };
    return call(
               u"Input.dispatchTouchEvent"_s, { { u"type"_s, u"touchStart"_s }, { u"touchPoints"_s, finger } }, session)
        && call(u"Input.dispatchTouchEvent"_s, { { u"type"_s, u"touchEnd"_s }, { u"touchPoints"_s, QJsonArray() } },
            session);
}

bool HeadlessBrowser::click(const QString &session, const QString &selector)
{
    const std::optional<QPointF> centre = centreOf(session, selector);
    if (!centre)
        return false;
    auto mouse = [&](const QString &type) {
        return call(u"Input.dispatchMouseEvent"_s,
            { { u"type"_s, type }, { u"x"_s, centre->x() }, { u"y"_s, centre->y() }, { u"button"_s, u"left"_s },
                { u"clickCount"_s, 1 } },
            session);
    };
    // The release is sent only if the press succeeded.
    return mouse(u"mousePressed"_s) && mouse(u"mouseReleased"_s);
}

QByteArray HeadlessBrowser::screenshot(const QString &session)
{
    const auto shot = call(u"Page.captureScreenshot"_s, { { u"format"_s, u"png"_s } }, session);
    return shot ? QByteArray::fromBase64(shot->value("data"_L1).toString().toLatin1()) : QByteArray();
}

QString HeadlessBrowser::report() const
{
    // The last protocol error comes first, then what the browser wrote.
    return (m_error.isEmpty() ? QString() : u"chromium: "_s + m_error + u'\n') + m_process.report();
}
