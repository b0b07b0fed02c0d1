/*
 * Runs each round as a chain of single-shot timers on the program's thread. beginRound draws and
 * arms; sendBurst queues shuffled presses to the presser's thread and asks FrameWatch for the
 * winner's frame. Either frameShown or the timeout missedFrame leads to awaitAllPresses, and
 * endRound stores m_current, then starts the next round or quits. m_current is the round in
 * progress, and nativeEventFilter writes its firstArrival while m_listening is set. If a countdown
 * fails to arm, fail stops the loop and main reads failure().
 */
#include "BuzzerRounds.h"

#include "BenchSupport.h"
#include "BenchXConnection.h"
#include "BuzzerBoard.h"
#include "ContestScreen.h"
#include "FrameWatch.h"
#include "XInputKeySource.h"

#include <QLabel>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The countdown runs this long before the burst: none, one or two ticks.
constexpr int shortestWaitMs = 100;
constexpr int longestWaitMs = 2100;
// The presses of a burst follow each other within this gap.
constexpr int longestGapMicroseconds = 1500;
// After this long without the winner's frame, missedFrame finishes the round without one.
constexpr int frameTimeoutMs = 2000;
constexpr int pollMs = 10;
// Up to 100 polls of 10 ms each, so about a second for the last presses to be listed.
constexpr int pollsForAllPresses = 100;
constexpr int pauseBetweenRoundsMs = 60;

// The winner's label: deep red, a little of the card showing through.
bool isWinnerRed(QRgb colour)
{
    return qRed(colour) >= 140 && qGreen(colour) <= 90 && qBlue(colour) <= 90;
}

} // namespace

BuzzerRounds::BuzzerRounds(const Setup &setup)
    : m_setup(setup)
{
    // Counts the ticks of the timer named 时钟1 when the window has one; otherwise countdownTicks
    // stays 0.
    if (auto *clock = m_setup.window->findChild<QTimer *>(u"时钟1"_s))
        connect(clock, &QTimer::timeout, this, [this] { ++m_ticks; });
}

void BuzzerRounds::start()
{
    m_setup.contest->runCommand(ContestCommand::TypeBuzzer);
    QTimer::singleShot(pauseBetweenRoundsMs, this, &BuzzerRounds::beginRound);
}

void BuzzerRounds::beginRound()
{
    // Clears the last round's values, so a missed frame leaves frameCaught and its times at their
    // defaults.
    m_current = {};
    m_setup.contest->runCommand(ContestCommand::Draw);
    m_setup.contest->runCommand(ContestCommand::StartCountdown);
    if (m_setup.board->arbiter().phase() != BuzzerArbiter::Phase::Armed)
        return fail(u"round %1: the countdown did not arm the buzzers (questions left?)"_s.arg(m_results.size() + 1));
    // A wait drawn from [100, 2100) ms.
    QTimer::singleShot(m_random.bounded(shortestWaitMs, longestWaitMs), this, &BuzzerRounds::sendBurst);
}

void BuzzerRounds::sendBurst()
{
    // Sampled before the presses are sent, as a check that the label is not already red.
    m_current.redBefore = winnerPlaceIsRed();
    std::vector<KeyPresser::Press> burst = m_setup.keys;
    std::shuffle(burst.begin(), burst.end(), m_random);
    // The first press keeps its own gap, and each later press waits [0, 1500) µs after the one
    // before. The shuffle keeps any one team from always pressing first.
    for (std::size_t i = 1; i < burst.size(); ++i)
        burst[i].gapMicroseconds = m_random.bounded(longestGapMicroseconds);

    // Set before the burst is queued, so the native filter catches the burst's first raw press.
    m_listening = true;
    const auto painted = [this] { return !m_setup.winner->text().isEmpty(); };
    m_setup.frames->watch(m_setup.winner, painted, [this](double handed) { frameShown(handed); });
    KeyPresser *presser = m_setup.presser;
    // Queued onto the presser's thread, where the sleeps between presses run without blocking this
    // event loop. The burst is captured by value.
    QMetaObject::invokeMethod(
        presser, [presser, burst] { presser->sendBurst(burst); }, Qt::QueuedConnection);
    const int round = int(m_results.size());
    // The round index tells a stale timeout from this round's, because after endRound the results
    // count no longer matches.
    QTimer::singleShot(frameTimeoutMs, this, [this, round] { missedFrame(round); });
}

void BuzzerRounds::frameShown(double handed)
{
    m_current.frameCaught = true;
    m_current.frameHanded = handed;
    // What the frame shows is what the arbiter holds now: its first entry.
    m_current.winnerPress = m_setup.board->arbiter().order().first().time;
    // The program's own ServerClock at the frame, compared later with the bench's mapping of the
    // same moment.
    m_current.programServerNow = XInputKeySource::instance()->serverNow();
    m_current.redAfter = winnerPlaceIsRed();
    awaitAllPresses(pollsForAllPresses);
}

void BuzzerRounds::missedFrame(int round)
{
    // Does nothing if the round has already ended, or if the frame was caught, since FrameWatch
    // stops watching once it reports.
    if (round != int(m_results.size()) || !m_setup.frames->isWatching())
        return;
    m_setup.frames->cancel();
    awaitAllPresses(pollsForAllPresses);
}

void BuzzerRounds::awaitAllPresses(int polls)
{
    const QList<BuzzerArbiter::Entry> &order = m_setup.board->arbiter().order();
    // Keeps polling until every team's press is listed or the polls run out, then counts whatever
    // is there.
    if (order.size() < qsizetype(m_setup.keys.size()) && polls > 0) {
        QTimer::singleShot(pollMs, this, [this, polls] { awaitAllPresses(polls - 1); });
        return;
    }
    m_current.presses = int(order.size());
    m_current.tie = m_setup.board->arbiter().winners().size() > 1;
    // The spread is in server milliseconds, the arbiter's own times.
    m_current.spread = order.isEmpty() ? 0 : order.last().time - order.first().time;
    endRound();
}

void BuzzerRounds::endRound()
{
    m_results.push_back(m_current);
    // Quitting the loop returns control to main, which reads results().
    if (int(m_results.size()) >= m_setup.rounds) {
        QCoreApplication::quit();
        return;
    }
    QTimer::singleShot(pauseBetweenRoundsMs, this, &BuzzerRounds::beginRound);
}

void BuzzerRounds::fail(const QString &why)
{
    m_failure = why;
    QCoreApplication::quit();
}

bool BuzzerRounds::winnerPlaceIsRed()
{
    // The middle of the label's top edge: background, never text.
    const QPoint place = m_setup.winner->mapTo(m_setup.window, QPoint(m_setup.winner->width() / 2, 3));
    // The point is mapped into the window's coordinates because the pixel is read through the
    // window's X id. A failed read counts as not red.
    const std::optional<QRgb> colour = m_setup.probe->pixel(quint32(m_setup.window->winId()), place.x(), place.y());
    return colour && isWinnerRed(*colour);
}

// Runs before the program's own filter (the newest filter runs first): the
// moment the first raw press of the burst reaches this process.
bool BuzzerRounds::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_listening || eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_ge_generic_event_t *>(message);
    // Only XInput 2 raw key presses count: generic events carrying XInput's opcode. Listening
    // stops at the first, so later presses of the burst leave firstArrival alone.
    if ((event->response_type & ~0x80) == XCB_GE_GENERIC && event->extension == m_setup.xinputOpcode
        && event->event_type == XCB_INPUT_RAW_KEY_PRESS) {
        m_current.firstArrival = steadyMs();
        m_listening = false;
    }
    // Never consumes the event, so the program's own filter still sees every press.
    return false;
}
