#pragma once

#include "GlobalHotkeys.h"
#include "HotkeyTable.h"

#include <QList>

// The ten contest combinations as GlobalHotkeys takes them, in the table's
// order, each with its command's words for the desktop's list of shortcuts.
inline QList<GlobalHotkeys::Hotkey> contestHotkeys()
{
    QList<GlobalHotkeys::Hotkey> hotkeys;
    for (const HotkeyRow &row : hotkeyTable)
        hotkeys.append({ row.keys, QString::fromUtf16(row.words) });
    return hotkeys;
}
