/*
 * Turns the two buzzer settings into BuzzerRules, keeping the defaults for missing or malformed
 * values.
 */
#include "BuzzerRules.h"

#include "Settings.h"

using namespace Qt::StringLiterals;

BuzzerRules readBuzzerRules()
{
    return buzzerRulesFrom(readSetting(u"buzzer_lockout"_s), readSetting(u"buzzer_stops_countdown"_s));
}

BuzzerRules buzzerRulesFrom(const QString &lockout, const QString &stopsCountdown)
{
    BuzzerRules rules;
    bool isNumber = false;
    const qint64 ms = lockout.trimmed().toLongLong(&isNumber);
    // Anything but a positive number of milliseconds keeps the whole-question lock-out.
    if (isNumber && ms > 0)
        rules.lockout.milliseconds = ms;
    // Only exactly "0", after trimming, turns the stop off; empty or any other text keeps it on.
    rules.stopsCountdown = stopsCountdown.trimmed() != u"0"_s;
    return rules;
}
