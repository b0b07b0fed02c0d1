// Two keyboards of one name under a real X server, as two identical USB
// buzzers: team 1's is unplugged while the contest screen runs, and team 2's
// presses still win for team 2; the line at the bottom names team 1 as
// missing, until a keyboard of that name is plugged in again. The keyboards
// are XTEST devices of two masters made with xinput; each key goes through
// its own keyboard.
// And the buzzers' clock before any key, under an X server whose clock is not
// this machine's steady clock: it is the server's time from the start.

#include "E2eTest.h"

#include <QDeadlineTimer>
#include <QPair>
#include <QProcess>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString buzzerName = u"Buzzer XTEST keyboard"_s;
constexpr int keyQ = 24;
const QString missingFirst
    = u"抢答器状态 找不到第1队（甲）的抢答器“Buzzer XTEST keyboard”：插回后自动恢复，在此之前该队不能抢答。"_s;

// Presses and releases a key through one slave keyboard, as that keyboard would.
class SlaveKeys final
{
public:
    explicit SlaveKeys(const QString &display)
    {
        m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        constexpr char name[] = "XInputExtension";
        std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> xinput(
            xcb_query_extension_reply(m_connection, xcb_query_extension(m_connection, sizeof(name) - 1, name), nullptr),
            &std::free);
        if (xinput && xinput->present)
            m_deviceKeyPress = quint8(xinput->first_event + 1); // DeviceKeyPress, then DeviceKeyRelease
    }
    ~SlaveKeys() { xcb_disconnect(m_connection); }
    bool isValid() const { return m_deviceKeyPress != 0; }

    bool key(int slave, int keycode)
    {
        for (const quint8 type : { m_deviceKeyPress, quint8(m_deviceKeyPress + 1) }) {
            xcb_generic_error_t *error = xcb_request_check(m_connection,
                xcb_test_fake_input_checked(
                    m_connection, type, quint8(keycode), XCB_CURRENT_TIME, m_root, 0, 0, quint8(slave)));
            std::free(error);
            if (error)
                return false;
        }
        return true;
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    quint8 m_deviceKeyPress = 0;
};

// The X server's time now, read on a connection of its own: the time of the
// PropertyNotify event an empty append to a window's property brings.
std::optional<qint64> serverTime(const QString &display)
{
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(display.toLocal8Bit().constData(), nullptr), &xcb_disconnect);
    xcb_connection_t *c = connection.get();
    if (xcb_connection_has_error(c))
        return std::nullopt;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, 0, 0, 1,
        1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && !xcb_connection_has_error(c)) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(c), &std::free);
        if (!event) {
            pollfd readable { xcb_get_file_descriptor(c), POLLIN, 0 };
            ::poll(&readable, 1, int(deadline.remainingTime()));
        } else if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY) {
            return reinterpret_cast<xcb_property_notify_event_t *>(event.get())->time;
        }
    }
    return std::nullopt;
}

} // namespace

class TestBuzzerKeyboardsE2e : public E2eTest
{
    Q_OBJECT
public:
    TestBuzzerKeyboardsE2e()
        : E2eTest(Server::PerTestFunction, Program::NotNeeded, { u"xinput"_s })
    {
    }

private Q_SLOTS:
    void unpluggedKeyboardTakesNoOtherTeam();
    void clockIsTheServersBeforeAnyKey();

private:
    bool xinput(const QStringList &arguments, QString *output = nullptr) const;
    // The slave keyboards of this name in id order, each with its master's id.
    QList<QPair<int, int>> slaveKeyboards(const QString &name) const;
};

bool TestBuzzerKeyboardsE2e::xinput(const QStringList &arguments, QString *output) const
{
    QProcess process;
    process.setProcessEnvironment(m_x->environment());
    process.start(u"xinput"_s, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return true;
}

QList<QPair<int, int>> TestBuzzerKeyboardsE2e::slaveKeyboards(const QString &name) const
{
    QString list;
    if (!xinput({ u"list"_s, u"--short"_s }, &list))
        return {};
    // "⎣ Buzzer XTEST keyboard          	id=12	[slave  keyboard (11)]"
    const QRegularExpression row(u"^\\W*(.+?)\\s+id=(\\d+)\\s+\\[slave\\s+keyboard \\((\\d+)\\)\\]"_s);
    QList<QPair<int, int>> slaves;
    for (const QString &text : list.split(u'\n')) {
        const QRegularExpressionMatch match = row.match(text);
        if (match.hasMatch() && match.captured(1) == name)
            slaves.append({ match.captured(2).toInt(), match.captured(3).toInt() });
    }
    std::sort(slaves.begin(), slaves.end());
    return slaves;
}

void TestBuzzerKeyboardsE2e::unpluggedKeyboardTakesNoOtherTeam()
{
    QVERIFY(xinput({ u"create-master"_s, u"Buzzer"_s }));
    QVERIFY(xinput({ u"create-master"_s, u"Buzzer"_s }));
    const QList<QPair<int, int>> slaves = slaveKeyboards(buzzerName);
    QCOMPARE(slaves.size(), 2);
    SlaveKeys keys(m_x->display());
    QVERIFY(keys.isValid());

    // The same key on both, as identical buzzers send it: "name" and "name#2".
    QVERIFY2(contestFolder().isValid(), qPrintable(contestFolder().error()));
    m_contest->addQuestion(u"抢答题"_s, u"抢答第一题"_s, u"答案"_s, u"4"_s, u"10"_s);
    m_contest->addScore(u"甲"_s, 100);
    m_contest->addScore(u"乙"_s, 100);
    m_contest->writeSettings("[myset]\nq=28\na=28\nsound=0\n[buzzers]\nteam1=" + QByteArray::number(keyQ) + ','
        + buzzerName.toUtf8() + "\nteam2=" + QByteArray::number(keyQ) + ',' + buzzerName.toUtf8() + "#2\n");
    LineProcess *probe = m_x->startProgram(QStringLiteral(QUIZHOST_E2E_BUZZERPROBE), { m_contest->folder() });
    QVERIFY(probe);
    QVERIFY2(probe->waitForLine(LineProcess::exactLine(u"抢答器状态"_s, {})) >= 0, qPrintable(m_x->report()));
    QVERIFY(probe->waitForLine(QRegularExpression(u"^ready$"_s)) >= 0);

    // Team 1's keyboard (the first of the name) unplugged: team 1 is missing, team 2 is not.
    QVERIFY(xinput({ u"remove-master"_s, QString::number(slaves.first().second) }));
    QVERIFY2(probe->waitForLine(QRegularExpression(u"^"_s + QRegularExpression::escape(missingFirst) + u"$"_s)) >= 0,
        qPrintable(m_x->report()));

    QVERIFY(m_x->key(u"F2 ctrl+c"_s)); // 抢答题, drawn
    QVERIFY(probe->waitForLine(LineProcess::exactLine(u"透明标签3"_s, u"4"_s)) >= 0);
    QVERIFY(m_x->key(u"ctrl+x"_s)); // the countdown opens the round
    QVERIFY(probe->waitForLine(LineProcess::exactLine(u"透明标签3"_s, u"3"_s)) >= 0);
    QVERIFY(keys.key(slaves.last().first, keyQ));
    QVERIFY2(probe->waitForLine(QRegularExpression(u"^key %1 %2 "_s.arg(slaves.last().first).arg(keyQ))) >= 0,
        qPrintable(m_x->report()));
    QVERIFY2(probe->waitForLine(LineProcess::exactLine(u"抢答胜者"_s, u"乙"_s)) >= 0, qPrintable(m_x->report()));
    QCOMPARE(probe->count(LineProcess::exactLine(u"抢答胜者"_s, u"甲"_s)), 0);
    QCOMPARE(probe->count(QRegularExpression(u"^抢答器状态 .*第2队"_s)), 0);

    // A keyboard of the name plugged in again takes the missing team's place.
    QVERIFY(xinput({ u"create-master"_s, u"Buzzer"_s }));
    const int missingShown
        = probe->waitForLine(QRegularExpression(u"^"_s + QRegularExpression::escape(missingFirst) + u"$"_s));
    QVERIFY2(probe->waitForLine(LineProcess::exactLine(u"抢答器状态"_s, {}), 20000, missingShown + 1) >= 0,
        qPrintable(m_x->report()));
}

void TestBuzzerKeyboardsE2e::clockIsTheServersBeforeAnyKey()
{
    if (!E2eHarness::clockAheadPossible())
        QSKIP("no time namespace can be made here (unshare --time)");
    // A round opened from a phone or the host window stamps its start with
    // this clock, and the first key brings the server's own time.
    E2eHarness x;
    x.setClockAhead(3 * 24 * 3600);
    QString why;
    QVERIFY2(x.start(&why), qPrintable(why));
    const std::optional<qint64> before = serverTime(x.display());
    QVERIFY(before);
    QVERIFY2(contestFolder().isValid(), qPrintable(contestFolder().error()));
    LineProcess *probe = x.startProgram(QStringLiteral(QUIZHOST_E2E_BUZZERPROBE), { m_contest->folder() });
    QVERIFY(probe);
    const QRegularExpression now(u"^now (\\d+)$"_s);
    QVERIFY2(probe->waitForLine(now) >= 0, qPrintable(x.report()));
    const std::optional<qint64> after = serverTime(x.display());
    QVERIFY(after);
    // Read between the two, give or take the server's coarse milliseconds.
    const qint64 read = probe->captured(now).toLongLong();
    QVERIFY2(read >= *before - 50 && read <= *after + 50,
        qPrintable(u"%1 not within %2…%3"_s.arg(read).arg(*before).arg(*after)));
}

QTEST_GUILESS_MAIN(TestBuzzerKeyboardsE2e)
#include "tst_buzzerkeyboards_e2e.moc"
