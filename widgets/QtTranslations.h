#pragma once

// Qt's own texts in Chinese: the file dialogs ("查找范围", "文件名", "保存",
// "取消"), the buttons of standard message boxes, the context menus of edit
// boxes. The program's words are Chinese whatever the system's language, and
// so are these.
namespace QtTranslations {

// Loads Qt's Simplified Chinese translations (Debian's qt6-translations-l10n)
// from Qt's translations folder into the running application; false when
// they are missing, and Qt's dialogs then stay in English.
bool installChinese();

} // namespace QtTranslations
