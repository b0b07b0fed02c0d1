#pragma once

#include "BuzzerKey.h"
#include "Outcome.h"

#include <QList>
#include <QStringList>

#include <functional>

// A key as the learning window hears it: the device by its stored label and
// identity, the key code, and the key's keysym for its name and for the keys
// the program keeps for itself.
struct HeardKey
{
    QString device;
    quint32 keycode = 0;
    quint32 keysym = 0;
    bool modifierHeld = false;
    QString identity;
};

// The "抢答器" window without its widgets: asks for each team's key in roster
// order, refuses keys that are taken or that the program answers to, and
// stores each key the moment it is learned. Keyboards are numbered for the
// quiz master ("键盘 1", "键盘 2") in the order the list meets them, and a
// press names its keyboard and the teams whose buzzers are on it.
class BuzzerLearning final
{
public:
    using Store = std::function<Outcome(int team, const BuzzerKey &key)>;

    BuzzerLearning(const QStringList &teamNames, const QList<BuzzerKey> &keys, Store store);

    // "请按第1队的抢答键（甲）", or what to do once every team had its turn.
    QString prompt() const;
    // What became of the last key: learned, refused and why, or skipped.
    QString feedback() const { return m_feedback; }
    bool isFinished() const { return m_team >= m_names.size(); }
    int currentTeam() const { return m_team; }
    const QList<BuzzerKey> &keys() const { return m_keys; }
    // "第1队（甲）：Q，键盘 1（Virtual core XTEST keyboard）", or "…：无抢答器".
    QString summaryLine(int team, const QString &keyName) const;
    QString teamLabel(int team) const;
    // "键盘 2" for a team's keyboard: the same number for the same keyboard
    // while the window is open.
    QString keyboardName(const BuzzerKey &key) const;
    // The keyboard of the last press and the teams whose buzzers it holds:
    // "刚才按的是键盘 2（USB Buzzer#2）：第2队（乙）的抢答器".
    QString keyboardLine() const { return m_keyboardLine; }
    const QList<int> &litTeams() const { return m_litTeams; }

    // Esc: handled by the caller, which knows the key (skip() or closing).
    void press(const HeardKey &key, const QString &keyName);
    // The keyboard of a press, Esc's too, lighting up the teams whose
    // buzzers the contest hears on it (the caller asks the device matching).
    void showKeyboard(const HeardKey &key, const QList<int> &teamsOnKeyboard);
    // The current team has no buzzer.
    void skip();

private:
    static QString keyboardKey(const QString &device, const QString &identity);
    int numberKeyboard(const QString &device, const QString &identity);
    int holderOf(const BuzzerKey &key) const;
    void learn(const BuzzerKey &key, const QString &keyName);

    QStringList m_names;
    QList<BuzzerKey> m_keys;
    Store m_store;
    int m_team = 0;
    QString m_feedback;
    QStringList m_keyboards; // numbered from 1 in this order
    QString m_keyboardLine;
    QList<int> m_litTeams;
};
