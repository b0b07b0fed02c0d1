/*
 * Walks the roster one team at a time, keeping one key per team name and storing each learned or
 * skipped key through the Store callback before it counts. m_team is the turn: press() and skip()
 * advance it only after the store succeeds, and once it reaches the number of names they do
 * nothing. Keyboards are numbered in first-seen order, starting with those of the keys passed in,
 * and the texts for the window are built from these numbers and the team names.
 */
#include "BuzzerLearning.h"

#include "DeviceIdentity.h"
#include "KeyNames.h"

using namespace Qt::StringLiterals;

BuzzerLearning::BuzzerLearning(const QStringList &teamNames, const QList<BuzzerKey> &keys, Store store)
    : m_names(teamNames)
    , m_keys(keys)
    , m_store(std::move(store))
{
    // Pads with unset keys or drops extras, so every team index below the names' count is valid in
    // m_keys.
    m_keys.resize(m_names.size());
    for (const BuzzerKey &key : std::as_const(m_keys)) {
        if (key.isSet())
            numberKeyboard(key.device, key.identity);
    }
}

QString BuzzerLearning::prompt() const
{
    if (m_names.isEmpty())
        return u"还没有参赛选手：请先在“设置参赛选手”中设置。"_s;
    if (isFinished())
        return u"抢答键已全部设置，按 Esc 关闭。"_s;
    return u"请按第%1队的抢答键（%2）"_s.arg(m_team + 1).arg(m_names.at(m_team));
}

QString BuzzerLearning::teamLabel(int team) const
{
    return u"第%1队（%2）"_s.arg(team + 1).arg(m_names.at(team));
}

QString BuzzerLearning::summaryLine(int team, const QString &keyName) const
{
    const BuzzerKey &key = m_keys.at(team);
    if (!key.isSet())
        return teamLabel(team) + u"：无抢答器"_s;
    return teamLabel(team) + u"：%1，%2（%3）"_s.arg(keyName, keyboardName(key), key.device);
}

// A keyboard by its port where it has one, else by its label.
QString BuzzerLearning::keyboardKey(const QString &device, const QString &identity)
{
    return DeviceIdentity::isUnique(identity) ? identity : device;
}

int BuzzerLearning::numberKeyboard(const QString &device, const QString &identity)
{
    const QString key = keyboardKey(device, identity);
    if (!m_keyboards.contains(key))
        m_keyboards.append(key);
    return int(m_keyboards.indexOf(key)) + 1;
}

QString BuzzerLearning::keyboardName(const BuzzerKey &key) const
{
    // A keyboard never numbered would read as 0; the constructor and learn() number each key's
    // keyboard before it is named.
    return u"键盘 %1"_s.arg(m_keyboards.indexOf(keyboardKey(key.device, key.identity)) + 1);
}

void BuzzerLearning::showKeyboard(const HeardKey &key, const QList<int> &teamsOnKeyboard)
{
    m_litTeams = teamsOnKeyboard;
    QStringList teams;
    for (int team : teamsOnKeyboard) {
        if (team >= 0 && team < m_names.size())
            teams << teamLabel(team);
    }
    const QString keyboard = u"刚才按的是键盘 %1（%2）"_s.arg(numberKeyboard(key.device, key.identity)).arg(key.device);
    m_keyboardLine
        = keyboard + (teams.isEmpty() ? u"：还不是哪一队的抢答器"_s : u"：%1的抢答器"_s.arg(teams.join(u"、"_s)));
}

int BuzzerLearning::holderOf(const BuzzerKey &key) const
{
    for (int team = 0; team < m_keys.size(); ++team) {
        // The current team's own key is not counted, so pressing its old key again learns it anew
        // instead of being refused.
        if (team != m_team && m_keys.at(team).isSameButton(key))
            return team;
    }
    return -1;
}

void BuzzerLearning::press(const HeardKey &heard, const QString &keyName)
{
    if (isFinished())
        return;
    // Refusals are checked in this order, and each leaves the turn and the stored key as they
    // were.
    if (heard.modifierHeld) {
        m_feedback = u"按住 Ctrl、Alt 或 Win 时按下的键不算抢答，请单独按抢答键。"_s;
        return;
    }
    if (const QString why = KeyNames::reservedReason(heard.keysym); !why.isEmpty()) {
        m_feedback = u"%1 不能作抢答键：%2。"_s.arg(keyName, why);
        return;
    }
    const BuzzerKey key { heard.device, heard.keycode, heard.identity };
    if (const int holder = holderOf(key); holder >= 0) {
        m_feedback = u"%1 已是%2的抢答键，请换一个键。"_s.arg(keyName, teamLabel(holder));
        return;
    }
    learn(key, keyName);
}

void BuzzerLearning::skip()
{
    if (isFinished())
        return;
    // Storing comes first: on failure the team keeps its key and its turn.
    if (const Outcome stored = m_store(m_team, {}); !stored) {
        m_feedback = u"无法保存：%1"_s.arg(stored.error);
        return;
    }
    m_keys[m_team] = {};
    m_feedback = teamLabel(m_team) + u"不用抢答器。"_s;
    ++m_team;
}

void BuzzerLearning::learn(const BuzzerKey &key, const QString &keyName)
{
    numberKeyboard(key.device, key.identity);
    if (const Outcome stored = m_store(m_team, key); !stored) {
        m_feedback = u"无法保存：%1"_s.arg(stored.error);
        return;
    }
    m_keys[m_team] = key;
    m_feedback = u"%1的抢答键：%2（%3）"_s.arg(teamLabel(m_team), keyName, keyboardName(key));
    ++m_team;
}
