#include "CountdownCues.h"

#include "TextNumber.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// A tick takes one second off, or ends on "0"; a draw or a type command sets
// any other text.
bool isTick(const QString &before, const QString &after)
{
    const double from = textToNumber(before);
    if (after == u"0"_s)
        return from > 0 && from <= 1;
    return textToNumber(after) == from - 1;
}

} // namespace

std::optional<SoundCue> countdownCue(bool wasRunning, const QString &before, const QString &after)
{
    if (!wasRunning || !isTick(before, after))
        return std::nullopt;
    if (after == u"0"_s)
        return SoundCue::TimeUp;
    static const QStringList finalSeconds { u"5"_s, u"4"_s, u"3"_s, u"2"_s, u"1"_s };
    if (finalSeconds.contains(after))
        return SoundCue::FinalSecond;
    return std::nullopt;
}
