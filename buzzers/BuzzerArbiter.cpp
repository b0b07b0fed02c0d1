/*
 * Decides buzzer races one question at a time: newQuestion resets the round, arm opens it at a
 * server time, close ends it, and press turns each press into a verdict. Accepted presses are kept
 * in m_order sorted by time, and false starts in m_falseStarts; winners reads the first,
 * isLockedOut the second. Bindings and lockout survive newQuestion.
 */
#include "BuzzerArbiter.h"

#include <algorithm>

void BuzzerArbiter::newQuestion(Phase phase)
{
    m_phase = phase;
    m_armTime = 0;
    m_closeTime.reset();
    m_order.clear();
    m_falseStarts.clear();
}

void BuzzerArbiter::arm(qint64 time)
{
    if (m_phase == Phase::Armed)
        return; // the countdown started over: the round goes on as it was
    m_phase = Phase::Armed;
    m_armTime = time;
    m_closeTime.reset();
}

void BuzzerArbiter::close(qint64 time)
{
    // Only the first close of an armed round counts; closing a round that never opened makes it
    // Idle, so later presses are ignored rather than called false starts.
    if (m_phase == Phase::Armed && !m_closeTime)
        m_closeTime = time;
    else if (m_phase == Phase::Ready)
        m_phase = Phase::Idle;
}

int BuzzerArbiter::teamOf(const BuzzerPress &press) const
{
    if (press.team >= 0)
        return press.team < m_bindings.size() ? press.team : -1;
    int anyDeviceTeam = -1;
    for (int team = 0; team < m_bindings.size(); ++team) {
        const BuzzerBinding &binding = m_bindings.at(team);
        // Key code 0 means no key and noDevice a missing keyboard; neither ever matches.
        if (binding.keycode == 0 || binding.keycode != press.keycode || binding.device == BuzzerBinding::noDevice)
            continue;
        // An exact device match returns at once; otherwise the first team where binding or press
        // takes any device is kept. Example: team 0 on key 38 of any device, team 1 on key 38 of
        // device 5: a press on device 5 goes to team 1, one on device 7 to team 0.
        if (binding.device == press.device && press.device != BuzzerBinding::anyDevice)
            return team;
        if ((binding.device == BuzzerBinding::anyDevice || press.device == BuzzerBinding::anyDevice)
            && anyDeviceTeam < 0)
            anyDeviceTeam = team;
    }
    return anyDeviceTeam;
}

BuzzerArbiter::Verdict BuzzerArbiter::press(const BuzzerPress &press)
{
    if (press.modifierHeld)
        return Verdict::NotABuzzer;
    const int team = teamOf(press);
    if (team < 0)
        return Verdict::NotABuzzer;
    switch (m_phase) {
    case Phase::Idle:
        return Verdict::Ignored;
    case Phase::Ready:
        return falseStart(team, press.time);
    case Phase::Armed:
        break;
    }
    if (press.time < m_armTime)
        return falseStart(team, press.time); // pressed before the round opened, seen late
    if (m_closeTime && press.time >= *m_closeTime)
        return Verdict::Ignored;
    if (isLockedOut(team, press.time))
        return Verdict::LockedOut;
    // A team with several buzzers (phones) counts its earliest press, also
    // when that one arrives after a later one.
    const auto earlier
        = std::find_if(m_order.begin(), m_order.end(), [team](const Entry &e) { return e.team == team; });
    if (earlier != m_order.end()) {
        if (earlier->time <= press.time)
            return Verdict::Repeat;
        m_order.erase(earlier);
    }
    const Entry entry { team, press.time };
    // upper_bound places the entry after those of equal time, which keeps ties in arrival order.
    const auto at = std::upper_bound(
        m_order.begin(), m_order.end(), entry, [](const Entry &a, const Entry &b) { return a.time < b.time; });
    m_order.insert(at, entry);
    return Verdict::Accepted;
}

QList<int> BuzzerArbiter::winners() const
{
    QList<int> teams;
    for (const Entry &entry : m_order) {
        if (entry.time != m_order.first().time)
            break;
        teams.append(entry.team);
    }
    return teams;
}

bool BuzzerArbiter::isLockedOut(int team, qint64 time) const
{
    for (const Entry &start : m_falseStarts) {
        if (start.team != team)
            continue;
        // With no duration one false start keeps the team out all question; with 3000 ms, a false
        // start at 1000 blocks presses up to 3999.
        if (!m_lockout.milliseconds || time < start.time + *m_lockout.milliseconds)
            return true;
    }
    return false;
}

BuzzerArbiter::Verdict BuzzerArbiter::falseStart(int team, qint64 time)
{
    // A press made while locked out is not recorded, so each stored false start begins a new
    // lock-out.
    if (isLockedOut(team, time))
        return Verdict::LockedOut;
    m_falseStarts.append({ team, time });
    return Verdict::FalseStart;
}
