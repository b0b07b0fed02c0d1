/*
 * Keeps the phone links' tokens in font.ini's [phones] section as team1 to team10 and remote. load
 * reads each token, replaces any that is not 32 lower-case hex digits, and stores the whole set
 * only when one was made; renew makes and stores all of them. A failed write still returns the
 * tokens, with a Chinese message in the Outcome.
 */
#include "PhoneTokens.h"

#include "Settings.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

const QString section = u"phones"_s;
const QString remoteKey = u"remote"_s;

QString teamKey(int team)
{
    // Slots count from 0 and keys from 1, so slot 0 is team1.
    return u"team%1"_s.arg(team + 1);
}

QByteArray readToken(const QString &key)
{
    return readSectionSetting(section, key).trimmed().toLatin1();
}

Outcome store(const PhoneTokens::Set &set)
{
    QList<SettingValue> values;
    for (int team = 0; team < set.teams.size(); ++team)
        values.append({ teamKey(team), QString::fromLatin1(set.teams.at(team)) });
    values.append({ remoteKey, QString::fromLatin1(set.remote) });
    const Outcome written = writeSectionSettings(section, values);
    if (written)
        return written;
    return Outcome::failure(
        u"手机链接的密钥无法存入 font.ini，本次运行仍然有效，重新启动后二维码会变：\n"_s + written.error);
}

} // namespace

QByteArray PhoneTokens::generate()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    // 16 random bytes become 32 lower-case hex digits, the form isWellFormed accepts.
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

bool PhoneTokens::isWellFormed(QByteArrayView token)
{
    if (token.size() != 32)
        return false;
    for (char c : token) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

bool PhoneTokens::equal(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    // difference stays zero only if every pair of bytes matches.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

PhoneTokens::Set PhoneTokens::load(Outcome *written)
{
    Set set;
    bool made = false;
    const auto take = [&made](const QString &key) {
        QByteArray token = readToken(key);
        if (!isWellFormed(token)) {
            token = generate();
            made = true;
        }
        return token;
    };
    for (int team = 0; team < maxTeams; ++team)
        set.teams.append(take(teamKey(team)));
    set.remote = take(remoteKey);
    // Nothing is written when every stored token was well formed, so an unchanged set leaves
    // font.ini untouched.
    const Outcome outcome = made ? store(set) : Outcome::success();
    if (written)
        *written = outcome;
    return set;
}

PhoneTokens::Set PhoneTokens::renew(Outcome *written)
{
    Set set;
    for (int team = 0; team < maxTeams; ++team)
        set.teams.append(generate());
    set.remote = generate();
    const Outcome outcome = store(set);
    if (written)
        *written = outcome;
    return set;
}
