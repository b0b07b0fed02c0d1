#pragma once

#include <QString>

class BuzzerArbiter;

// What one team's phones show of the round: a phase the page styles by and
// the words in large type.
//   idle     等待出题          no 抢答题 on screen
//   ready    请听题            drawn, not yet open: a press is a false start
//   armed    可以抢答
//   locked   抢跑，锁定
//   pressed  已抢答            waiting for phones on slower links
//   first    第一！ (并列第一！ when tied)
//   placed   第 2 名 +37 ms
//   closed   时间到            the countdown ran out before this team pressed
struct PhoneTeamView
{
    QString phase;
    QString words;
    bool operator==(const PhoneTeamView &) const = default;

    // now: the arbiter's clock, for a lock-out of some milliseconds.
    static PhoneTeamView of(const BuzzerArbiter &arbiter, bool verdictShown, int team, qint64 now);
};
