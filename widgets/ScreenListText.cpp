/*
 * Builds the screen report texts from a ScreenUse. Both public functions first resolve the contest
 * screen with chooseScreen and then resolve the host against that contest index, so the two texts
 * agree. screenListText lists each screen with its marks and its monitor line, then both settings
 * and a hint on how to write them. screenChoiceLine gives only the two choices, on one line.
 */
#include "ScreenListText.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString sizeText(const QRect &geometry)
{
    return u"%1×%2"_s.arg(geometry.width()).arg(geometry.height());
}

QString shortName(const QList<ScreenDescription> &screens, int index)
{
    // An index of -1, which chooseScreen returns when nothing matches and the primary is -1, shows
    // as "无".
    if (index < 0 || index >= screens.size())
        return u"无"_s;
    const ScreenDescription &screen = screens.at(index);
    // Index 1 named HDMI-1 at 1920 × 1080 gives "2 HDMI-1 1920×1080": screens are numbered from 1,
    // as the setting counts them.
    return u"%1 %2 %3"_s.arg(index + 1).arg(screen.name, sizeText(screen.geometry));
}

QString monitorText(const ScreenDescription &screen)
{
    QStringList parts;
    const QString maker = screen.manufacturer.trimmed();
    const QString model = screen.model.trimmed();
    // Some monitors repeat their maker in the model name.
    if (!maker.isEmpty() && !model.startsWith(maker, Qt::CaseInsensitive))
        parts.append(maker);
    if (!model.isEmpty())
        parts.append(model);
    if (!screen.serial.trimmed().isEmpty())
        parts.append(u"序列号 "_s + screen.serial.trimmed());
    // Shown when the monitor reports no maker, no model and no serial.
    return parts.isEmpty() ? u"（未报告型号）"_s : parts.join(u"  "_s);
}

int contestIndex(const ScreenUse &use)
{
    return chooseScreen(use.contestSetting, use.screens, use.primary);
}

QString hostText(const ScreenUse &use, const HostScreenChoice &host)
{
    switch (host.kind) {
    case HostScreenChoice::Kind::None:
        return u"无"_s;
    case HostScreenChoice::Kind::Window:
        return u"普通窗口"_s;
    case HostScreenChoice::Kind::Screen:
        break;
    }
    return shortName(use.screens, host.index);
}

QString settingText(const QString &key, const QString &value)
{
    if (value.trimmed().isEmpty())
        return key + u" 未设置"_s;
    return key + u'=' + value.trimmed();
}

} // namespace

QString screenListText(const ScreenUse &use)
{
    const int contest = contestIndex(use);
    const HostScreenChoice host = chooseHostScreen(use.hostSetting, use.screens, contest);
    // Short lines: the message box wraps long ones in odd places.
    QStringList lines;
    lines.append(u"本机的屏幕（按桌面的顺序）："_s);
    if (use.screens.isEmpty())
        lines.append(u"没有屏幕"_s);
    for (int i = 0; i < use.screens.size(); ++i) {
        QString line = shortName(use.screens, i);
        // A screen may carry several marks at once, for example primary and contest.
        if (i == use.primary)
            line += u"  主屏幕"_s;
        if (i == contest)
            line += u"  ← 比赛屏幕"_s;
        if (host.kind == HostScreenChoice::Kind::Screen && i == host.index)
            line += u"  ← 主持人屏幕"_s;
        lines.append(line);
        lines.append(u"    "_s + monitorText(use.screens.at(i)));
    }
    lines.append(QString());
    // The setting is looked up again with -1 as fallback, because with the primary as fallback a
    // missing screen would look found; an empty setting names no screen and counts as found.
    const bool contestFound
        = use.contestSetting.trimmed().isEmpty() || chooseScreen(use.contestSetting, use.screens, -1) >= 0;
    lines.append(u"比赛屏幕："_s + shortName(use.screens, contest));
    lines.append(u"    （%1%2）"_s.arg(
        settingText(u"screen"_s, use.contestSetting), contestFound ? QString() : u"：没有这个屏幕，用主屏幕"_s));
    lines.append(u"主持人屏幕："_s + hostText(use, host));
    lines.append(u"    （%1）"_s.arg(settingText(u"host_screen"_s, use.hostSetting)));
    lines.append(QString());
    lines.append(u"font.ini 的 screen 和 host_screen 可写屏幕的编号（2）、名称（HDMI-1）、"
                 u"序列号、型号，或 型号:序列号。"_s);
    return lines.join(u'\n');
}

QString screenChoiceLine(const ScreenUse &use)
{
    const int contest = contestIndex(use);
    const HostScreenChoice host = chooseHostScreen(use.hostSetting, use.screens, contest);
    return u"比赛屏幕：%1；主持人屏幕：%2"_s.arg(shortName(use.screens, contest), hostText(use, host));
}
