#pragma once

#include "BuzzerArbiter.h"

// The 抢答 settings of "font.ini" [myset]: "buzzer_lockout" ("question", the
// default, or a number of milliseconds) and "buzzer_stops_countdown" ("1",
// the default, or "0").
struct BuzzerRules
{
    BuzzerArbiter::Lockout lockout;
    bool stopsCountdown = true;
};

BuzzerRules readBuzzerRules();
BuzzerRules buzzerRulesFrom(const QString &lockout, const QString &stopsCountdown);
