#pragma once

#include "RemoteCommand.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// One frame from a page, checked. Frames are JSON objects with a "kind":
//   {"kind":"ping","t":T}                  the phone's performance.now()
//   {"kind":"sync","t":T,"p":P,"r":R}      a finished exchange: the ping's T,
//                                          the pong's program time P, and the
//                                          phone's time R when the pong came
//   {"kind":"press","t":T[,"team":N]}      a team page's press: the pointerdown
//                                          event's timeStamp; N, if given, must
//                                          be the page's own team (slot from 0)
//   {"kind":"command","command":C[,"team":N][,"value":V]}
//                                          the remote's command: "compulsory",
//                                          "buzzer", "risk", "value" (V 10, 20
//                                          or 30), "draw", "countdown",
//                                          "answer", "cover", "arm", "plus" and
//                                          "minus" (N the team's slot)
// sender: the page's team slot, or fromRemote. teamCount: the roster's size.
// A frame is refused whole: too long, not JSON, an unknown kind, a field of
// the wrong type or out of range, a press for another team or from the
// remote, a command from a team's page.
struct PhoneMessage
{
    enum class Kind { Ping, Sync, Press, Command };

    // Who sent it: a team's page (slot from 0) or the remote.
    static constexpr int fromRemote = -1;
    static constexpr qsizetype maxBytes = 4096;

    Kind kind = Kind::Ping;
    double phoneTime = 0; // "t"
    qint64 programTime = 0; // "p" of sync
    double phoneReceived = 0; // "r" of sync
    RemoteCommand command;

    static struct ParsedPhoneMessage parse(QByteArrayView frame, int sender, int teamCount);
};

struct ParsedPhoneMessage
{
    std::optional<PhoneMessage> message;
    QString problem; // why it was refused, for a test or a benchmark to read
};
