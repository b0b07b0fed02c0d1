/*
 * Checks one text frame from a phone page and turns it into a PhoneMessage, or into a refusal with
 * a reason. parse checks the size, the JSON and the kind, then hands off to one helper per kind.
 * The helpers share two field readers: one for phone times and one for whole numbers in a range.
 * The sender's slot and the roster size decide which presses and commands are allowed; a ping or a
 * sync is taken from any page.
 */
#include "PhoneMessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// performance.now() counts from the page's start: ten days is more than any contest.
constexpr double latestPhoneTime = 10.0 * 24 * 3600 * 1000;

using Parsed = ParsedPhoneMessage;

// The message stays empty, so the caller sees the refusal by testing message and reads only
// problem.
Parsed refused(const QString &why)
{
    return { std::nullopt, why };
}

// A phone time must be a finite JSON number from 0 up to ten days in milliseconds. A missing key,
// a string, a negative value or an infinite value all give nothing.
std::optional<double> phoneTimeOf(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double t = value.toDouble();
    if (!std::isfinite(t) || t < 0 || t > latestPhoneTime)
        return std::nullopt;
    return t;
}

// A whole number within [low, high]; JSON has doubles only.
std::optional<qint64> wholeNumberOf(const QJsonObject &object, QLatin1StringView key, double low, double high)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double n = value.toDouble();
    // The floor test refuses fractions: a team of 2.0 passes as 2, while 2.5 is refused.
    if (!std::isfinite(n) || n < low || n > high || n != std::floor(n))
        return std::nullopt;
    return qint64(n);
}

std::optional<RemoteCommand::Kind> commandKind(const QString &name)
{
    using K = RemoteCommand::Kind;
    // Built once on first use; the eleven names are then searched in order, and matching is
    // case-sensitive.
    static const QList<std::pair<QString, K>> names {
        { u"compulsory"_s, K::TypeCompulsory },
        { u"buzzer"_s, K::TypeBuzzer },
        { u"risk"_s, K::TypeRisk },
        { u"value"_s, K::RiskValue },
        { u"draw"_s, K::Draw },
        { u"countdown"_s, K::StartCountdown },
        { u"answer"_s, K::ToggleAnswer },
        { u"cover"_s, K::CoverScreen },
        { u"arm"_s, K::ArmBuzzers },
        { u"plus"_s, K::AddQuestionValue },
        { u"minus"_s, K::DeductQuestionValue },
    };
    for (const auto &[text, kind] : names) {
        if (text == name)
            return kind;
    }
    return std::nullopt;
}

Parsed parseCommand(const QJsonObject &object, int sender, int teamCount)
{
    if (sender != PhoneMessage::fromRemote)
        return refused(u"command from a team's page"_s);
    const QJsonValue name = object.value("command"_L1);
    if (!name.isString())
        return refused(u"command without a name"_s);
    const std::optional<RemoteCommand::Kind> kind = commandKind(name.toString());
    if (!kind)
        return refused(u"unknown command"_s);
    PhoneMessage message;
    message.kind = PhoneMessage::Kind::Command;
    message.command.kind = *kind;
    // The range 10 to 30 together with the multiple-of-10 test leaves exactly 10, 20 or 30, so 25
    // is refused. Other command kinds ignore any "value".
    if (*kind == RemoteCommand::Kind::RiskValue) {
        const std::optional<qint64> value = wholeNumberOf(object, "value"_L1, 10, 30);
        if (!value || *value % 10 != 0)
            return refused(u"risk value not 10, 20 or 30"_s);
        message.command.value = int(*value);
    }
    if (*kind == RemoteCommand::Kind::AddQuestionValue || *kind == RemoteCommand::Kind::DeductQuestionValue) {
        // The team must be a roster slot. With an empty roster the range is 0 to -1, so every
        // score command is refused.
        const std::optional<qint64> team = wholeNumberOf(object, "team"_L1, 0, teamCount - 1);
        if (!team)
            return refused(u"score command without a team of the roster"_s);
        message.command.team = int(*team);
    }
    return { message, {} };
}

Parsed parsePress(const QJsonObject &object, int sender)
{
    if (sender == PhoneMessage::fromRemote)
        return refused(u"press from the remote"_s);
    if (object.contains("team"_L1)) {
        // Giving the sender as both bounds accepts only the page's own slot. Leaving "team" out is
        // allowed.
        const std::optional<qint64> team = wholeNumberOf(object, "team"_L1, sender, sender);
        if (!team)
            return refused(u"press for another team"_s);
    }
    const std::optional<double> t = phoneTimeOf(object, "t"_L1);
    if (!t)
        return refused(u"press without its time"_s);
    PhoneMessage message;
    message.kind = PhoneMessage::Kind::Press;
    message.phoneTime = *t;
    return { message, {} };
}

Parsed parseSync(const QJsonObject &object)
{
    const std::optional<double> sent = phoneTimeOf(object, "t"_L1);
    const std::optional<double> received = phoneTimeOf(object, "r"_L1);
    // The ±9e15 bound keeps P inside qint64 and below 2^53, so the double it arrived as converts
    // exactly.
    const std::optional<qint64> program = wholeNumberOf(object, "p"_L1, -9.0e15, 9.0e15);
    // A receive time equal to the send time is accepted; only a receive time earlier than the send
    // time is refused.
    if (!sent || !received || !program || *received < *sent)
        return refused(u"sync with times missing or backwards"_s);
    PhoneMessage message;
    message.kind = PhoneMessage::Kind::Sync;
    message.phoneTime = *sent;
    message.programTime = *program;
    message.phoneReceived = *received;
    return { message, {} };
}

} // namespace

ParsedPhoneMessage PhoneMessage::parse(QByteArrayView frame, int sender, int teamCount)
{
    // The size is checked before any JSON is parsed, so an oversized frame costs no parsing.
    if (frame.size() > maxBytes)
        return refused(u"frame over 4 KB"_s);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(frame.toByteArray(), &error);
    // Valid JSON that is an array or a bare value is refused as well.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return refused(u"not a JSON object"_s);
    const QJsonObject object = document.object();
    const QJsonValue kind = object.value("kind"_L1);
    if (!kind.isString())
        return refused(u"no kind"_s);
    const QString name = kind.toString();
    // A ping needs only its "t"; the sender's slot plays no part.
    if (name == u"ping"_s) {
        const std::optional<double> t = phoneTimeOf(object, "t"_L1);
        if (!t)
            return refused(u"ping without its time"_s);
        PhoneMessage message;
        message.kind = Kind::Ping;
        message.phoneTime = *t;
        return { message, {} };
    }
    if (name == u"sync"_s)
        return parseSync(object);
    if (name == u"press"_s)
        return parsePress(object, sender);
    if (name == u"command"_s)
        return parseCommand(object, sender, teamCount);
    return refused(u"unknown kind"_s);
}
