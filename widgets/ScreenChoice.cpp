/*
 * Turns a screen setting into an index into the desktop's list of screens. A number is read as a
 * position counted from 1. Otherwise the output name, then the serial, then the model are each
 * tried over the whole list, and a model:serial pair is tried last. chooseHostScreen calls
 * chooseScreen with -1 as fallback, so it can tell a setting that names no screen from one that
 * names a screen.
 */
#include "ScreenChoice.h"

#include <functional>

namespace {

bool sameText(const QString &reported, const QString &wanted)
{
    // An empty reported value never matches, so a monitor with no serial can't be chosen by a
    // blank part; only the reported side is trimmed, because callers pass wanted already trimmed.
    return !reported.isEmpty() && reported.trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
}

bool isModel(const ScreenDescription &screen, const QString &wanted)
{
    return sameText(screen.model, wanted)
        || (!screen.manufacturer.isEmpty() && !screen.model.isEmpty()
            && sameText(screen.manufacturer.trimmed() + u' ' + screen.model.trimmed(), wanted));
}

int firstScreen(const QList<ScreenDescription> &screens, const std::function<bool(const ScreenDescription &)> &matches)
{
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (matches(screens.at(i)))
            return int(i);
    }
    return -1;
}

int findScreen(const QString &wanted, const QList<ScreenDescription> &screens)
{
    bool isNumber = false;
    const int number = wanted.toInt(&isNumber);
    // A number out of range is not tried as a name: with two screens, both "3" and "0" give -1.
    if (isNumber)
        return number >= 1 && number <= screens.size() ? number - 1 : -1;
    // The output name first: it is what xrandr and this program's settings window show.
    for (const auto &matches : std::initializer_list<std::function<bool(const ScreenDescription &)>> {
             [&](const ScreenDescription &s) { return sameText(s.name, wanted); },
             [&](const ScreenDescription &s) { return sameText(s.serial, wanted); },
             [&](const ScreenDescription &s) { return isModel(s, wanted); },
         }) {
        if (const int index = firstScreen(screens, matches); index >= 0)
            return index;
    }
    // "model:serial"; a model name may hold a colon itself, the serial comes after the last one.
    const qsizetype colon = wanted.lastIndexOf(u':');
    // No colon, or one at the very start, leaves no model; "U2415:ABC" splits at index 5 into
    // "U2415" and "ABC".
    if (colon <= 0)
        return -1;
    const QString model = wanted.left(colon).trimmed();
    const QString serial = wanted.mid(colon + 1).trimmed();
    return firstScreen(
        screens, [&](const ScreenDescription &s) { return isModel(s, model) && sameText(s.serial, serial); });
}

} // namespace

int chooseScreen(const QString &setting, const QList<ScreenDescription> &screens, int primary)
{
    const QString wanted = setting.trimmed();
    if (wanted.isEmpty())
        return primary;
    const int index = findScreen(wanted, screens);
    return index >= 0 ? index : primary;
}

HostScreenChoice chooseHostScreen(const QString &setting, const QList<ScreenDescription> &screens, int contestScreen)
{
    using Kind = HostScreenChoice::Kind;
    const QString wanted = setting.trimmed();
    if (wanted.isEmpty())
        return {};
    if (wanted.compare(QStringLiteral("window"), Qt::CaseInsensitive) == 0)
        return { Kind::Window, -1 };
    const int index = chooseScreen(wanted, screens, -1);
    if (index < 0)
        return { Kind::Window, -1 };
    // A host setting that names the contest's own screen gives None, so the host window never
    // appears on that screen.
    if (index == contestScreen)
        return {};
    return { Kind::Screen, index };
}
