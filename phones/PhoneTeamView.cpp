/*
 * Works out one team's page view from the arbiter. A team already in the press order shows pressed
 * until the verdict is shown, then first or its place. Otherwise the phase decides, after a
 * current false-start lock-out and a closed window are checked.
 */
#include "PhoneTeamView.h"

#include "BuzzerArbiter.h"

#include <algorithm>

using namespace Qt::StringLiterals;

PhoneTeamView PhoneTeamView::of(const BuzzerArbiter &arbiter, bool verdictShown, int team, qint64 now)
{
    const QList<BuzzerArbiter::Entry> &order = arbiter.order();
    const auto pressed
        = std::find_if(order.cbegin(), order.cend(), [team](const BuzzerArbiter::Entry &e) { return e.team == team; });
    if (pressed != order.cend()) {
        if (!verdictShown)
            return { u"pressed"_s, u"已抢答"_s };
        // The gap behind the earliest press, e.g. 1037 − 1000 = 37 ms; a gap of zero means tied
        // for first.
        const qint64 gap = pressed->time - order.first().time;
        if (gap == 0)
            return { u"first"_s, arbiter.winners().size() > 1 ? u"并列第一！"_s : u"第一！"_s };
        // Teams in the same millisecond share their place.
        const auto ahead = std::count_if(
            order.cbegin(), order.cend(), [pressed](const BuzzerArbiter::Entry &e) { return e.time < pressed->time; });
        // ahead counts only strictly earlier presses, so two teams both 5 ms behind one team each
        // show 第 2 名.
        return { u"placed"_s, u"第 %1 名 +%2 ms"_s.arg(ahead + 1).arg(gap) };
    }
    switch (arbiter.phase()) {
    case BuzzerArbiter::Phase::Idle:
        return { u"idle"_s, u"等待出题"_s };
    case BuzzerArbiter::Phase::Ready:
    case BuzzerArbiter::Phase::Armed:
        break;
    }
    const bool falseStarted = std::any_of(arbiter.falseStarts().cbegin(), arbiter.falseStarts().cend(),
        [team](const BuzzerArbiter::Entry &e) { return e.team == team; });
    // A false start shows locked only while isLockedOut still holds; after that the phase decides.
    if (falseStarted && arbiter.isLockedOut(team, now))
        return { u"locked"_s, u"抢跑，锁定"_s };
    if (arbiter.phase() == BuzzerArbiter::Phase::Ready)
        return { u"ready"_s, u"请听题"_s };
    if (arbiter.isClosed())
        return { u"closed"_s, u"时间到"_s };
    return { u"armed"_s, u"可以抢答"_s };
}
