#include "BuzzerLearning.h"

#include "KeyNames.h"

using namespace Qt::StringLiterals;

BuzzerLearning::BuzzerLearning(const QStringList &teamNames, const QList<BuzzerKey> &keys, Store store)
    : m_names(teamNames)
    , m_keys(keys)
    , m_store(std::move(store))
{
    m_keys.resize(m_names.size());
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
    return teamLabel(team) + u"：%1，%2"_s.arg(keyName, key.device);
}

int BuzzerLearning::holderOf(const BuzzerKey &key) const
{
    for (int team = 0; team < m_keys.size(); ++team) {
        if (team != m_team && m_keys.at(team) == key)
            return team;
    }
    return -1;
}

void BuzzerLearning::press(const HeardKey &heard, const QString &keyName)
{
    if (isFinished())
        return;
    if (heard.modifierHeld) {
        m_feedback = u"按住 Ctrl、Alt 或 Win 时按下的键不算抢答，请单独按抢答键。"_s;
        return;
    }
    if (const QString why = KeyNames::reservedReason(heard.keysym); !why.isEmpty()) {
        m_feedback = u"%1 不能作抢答键：%2。"_s.arg(keyName, why);
        return;
    }
    const BuzzerKey key { heard.device, heard.keycode };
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
    if (const Outcome stored = m_store(m_team, key); !stored) {
        m_feedback = u"无法保存：%1"_s.arg(stored.error);
        return;
    }
    m_keys[m_team] = key;
    m_feedback = u"%1的抢答键：%2（%3）"_s.arg(teamLabel(m_team), keyName, key.device);
    ++m_team;
}
