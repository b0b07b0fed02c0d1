/*
 * Turns an X keysym into the label the quiz master reads, and says why a key may not serve as a
 * buzzer. keyName tries the named table first, then the F-key, keypad-digit and Latin-1 ranges,
 * and falls back to the key code. reservedReason checks Esc, then the program's hotkeys, then the
 * clicker's keys, then the modifiers, and returns the first reason that applies.
 */
#include "KeyNames.h"

using namespace Qt::StringLiterals;

namespace {

// X keysyms (X11/keysymdef.h).
constexpr quint32 keysymEscape = 0xff1b;
constexpr quint32 keysymF1 = 0xffbe;
constexpr quint32 keysymF6 = 0xffc3; // 扫码加入
constexpr quint32 keysymF35 = 0xffe0;
constexpr quint32 keysymLeft = 0xff51;
constexpr quint32 keysymUp = 0xff52;
constexpr quint32 keysymRight = 0xff53;
constexpr quint32 keysymDown = 0xff54;
constexpr quint32 keysymPageUp = 0xff55;
constexpr quint32 keysymPageDown = 0xff56;

struct NamedKey
{
    quint32 keysym;
    const char16_t *name;
};

// This table is searched before the ranges below, so its names take precedence.
constexpr NamedKey namedKeys[] = {
    { 0x0020, u"空格" },
    { 0xff08, u"Backspace" },
    { 0xff09, u"Tab" },
    { 0xff0d, u"Enter" },
    { keysymEscape, u"Esc" },
    { 0xff50, u"Home" },
    { keysymLeft, u"←" },
    { keysymUp, u"↑" },
    { keysymRight, u"→" },
    { keysymDown, u"↓" },
    { keysymPageUp, u"PageUp" },
    { keysymPageDown, u"PageDown" },
    { 0xff57, u"End" },
    { 0xff63, u"Insert" },
    { 0xffff, u"Delete" },
    { 0xff8d, u"小键盘 Enter" },
    { 0xffe1, u"左 Shift" },
    { 0xffe2, u"右 Shift" },
    { 0xffe3, u"左 Ctrl" },
    { 0xffe4, u"右 Ctrl" },
    { 0xffe5, u"Caps Lock" },
    { 0xffe7, u"左 Meta" },
    { 0xffe8, u"右 Meta" },
    { 0xffe9, u"左 Alt" },
    { 0xffea, u"右 Alt" },
    { 0xffeb, u"左 Win" },
    { 0xffec, u"右 Win" },
    { 0xff7f, u"Num Lock" },
};

bool isModifierKey(quint32 keysym)
{
    // Shift (0xffe1, 0xffe2) lies outside this range, so Shift is not reserved.
    return (keysym >= 0xffe3 && keysym <= 0xffee) || keysym == 0xfe03; // Ctrl, Caps, Meta, Alt, Super, Hyper, AltGr
}

bool isClickerKey(quint32 keysym)
{
    // Both cases of B are listed; the arrow range 0xff51 to 0xff54 covers all four arrows.
    return keysym == u'b' || keysym == u'B' || keysym == u'.' || keysym == 0x20 || keysym == keysymPageUp
        || keysym == keysymPageDown || (keysym >= keysymLeft && keysym <= keysymDown);
}

} // namespace

QString KeyNames::keyName(quint32 keysym, quint32 keycode)
{
    for (const NamedKey &named : namedKeys) {
        if (named.keysym == keysym)
            return QString::fromUtf16(named.name);
    }
    // 0xffc3 gives 0xffc3 - 0xffbe + 1, which is "F6".
    if (keysym >= keysymF1 && keysym <= keysymF35)
        return u"F"_s + QString::number(keysym - keysymF1 + 1);
    // 0xffb5 gives "小键盘 5".
    if (keysym >= 0xffb0 && keysym <= 0xffb9)
        return u"小键盘 "_s + QChar(u'0' + (keysym - 0xffb0));
    // In these ranges the keysym equals the Latin-1 code point; 0x61 gives "A".
    if ((keysym > 0x20 && keysym < 0x7f) || (keysym >= 0xa0 && keysym <= 0xff))
        return QString(QChar(char16_t(keysym))).toUpper();
    // Any other keysym, including 0, is named by its key code.
    return u"键码 "_s + QString::number(keycode);
}

QString KeyNames::reservedReason(quint32 keysym)
{
    if (keysym == keysymEscape)
        return u"Esc 用来跳过一队"_s;
    // Only F1 to F6 are reserved; F7 and above may be buzzers.
    if (keysym >= keysymF1 && keysym <= keysymF6)
        return u"F1 至 F6 是本程序的热键"_s;
    if (isClickerKey(keysym))
        return u"B、句点、空格、PageUp、PageDown 和方向键是翻页器的按键"_s;
    if (isModifierKey(keysym))
        return u"Ctrl、Alt、Win 等修饰键按住时不算抢答"_s;
    return {};
}

bool KeyNames::isEscape(quint32 keysym)
{
    return keysym == keysymEscape;
}
