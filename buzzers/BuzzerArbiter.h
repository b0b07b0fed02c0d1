#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

// One team's buzzer as the arbiter matches it: a key code on one input device,
// or on any device where presses carry no device. A team whose keyboard is
// missing has none: no other keyboard presses for it.
struct BuzzerBinding
{
    static constexpr int anyDevice = -1;
    static constexpr int noDevice = -2;
    int device = anyDevice;
    quint32 keycode = 0;
};

// A key press as the X server reported it: source device, key code and the
// server's time in milliseconds. A press that already knows its team (a
// phone's) names it and carries no key.
struct BuzzerPress
{
    int device = BuzzerBinding::anyDevice;
    quint32 keycode = 0;
    qint64 time = 0;
    bool modifierHeld = false; // Ctrl, Alt or Super was down: never a buzzer press
    int team = -1; // from 0; -1: the team whose key it is
};

// Who pressed first. Decides by the server's timestamps, never by the order
// in which the presses reach the program, so a press that arrives late but
// carries an earlier time still wins.
//   Idle: every press is ignored.
//   Ready: a press is a false start; the team is locked out.
//   Armed from armTime on: the earliest valid press wins; later ones are
//   listed with their gap. After close(time) presses made from then on are
//   ignored; those made before still count when they arrive late.
class BuzzerArbiter final
{
public:
    enum class Phase { Idle, Ready, Armed };
    enum class Verdict { Ignored, NotABuzzer, FalseStart, LockedOut, Repeat, Accepted };

    struct Entry
    {
        int team = -1; // position in the bindings, from 0
        qint64 time = 0;
        bool operator==(const Entry &) const = default;
    };

    // A false start locks the team out for the rest of the question, or for
    // this many milliseconds from the false start.
    struct Lockout
    {
        std::optional<qint64> milliseconds;
    };

    void setBindings(const QList<BuzzerBinding> &bindings) { m_bindings = bindings; }
    const QList<BuzzerBinding> &bindings() const { return m_bindings; }
    void setLockout(Lockout lockout) { m_lockout = lockout; }

    // A new question: every press, false start and lock-out is forgotten.
    void newQuestion(Phase phase);
    void arm(qint64 time);
    void close(qint64 time);
    Phase phase() const { return m_phase; }
    bool isClosed() const { return m_closeTime.has_value(); }

    Verdict press(const BuzzerPress &press);
    // The team a press belongs to, or -1: a binding on the press's own device
    // comes before one that takes any device.
    int teamOf(const BuzzerPress &press) const;

    // Valid presses in time order; presses in the same millisecond keep their arrival order.
    const QList<Entry> &order() const { return m_order; }
    const QList<Entry> &falseStarts() const { return m_falseStarts; }
    // The teams that share the earliest millisecond: one winner, or a tie.
    QList<int> winners() const;
    bool isDecided() const { return !m_order.isEmpty(); }
    // A false start keeps the team out at this time.
    bool isLockedOut(int team, qint64 time) const;
    const Lockout &lockout() const { return m_lockout; }

private:
    Verdict falseStart(int team, qint64 time);

    QList<BuzzerBinding> m_bindings;
    Lockout m_lockout;
    Phase m_phase = Phase::Idle;
    qint64 m_armTime = 0;
    std::optional<qint64> m_closeTime;
    QList<Entry> m_order;
    QList<Entry> m_falseStarts;
};
