#pragma once

#include <QString>

// How much of an untrusted file the readers take on. A question bank is a few
// thousand rows; anything far beyond is a mistake or a hostile file, and is
// refused with a message instead of filling the memory.
namespace ReadLimits {

inline constexpr qint64 maxFileBytes = 50LL * 1024 * 1024;
inline constexpr qint64 maxCells = 1'000'000; // rows × columns of the range read from A1
inline constexpr qint64 maxTextChars = 50'000'000; // all cell texts together
// The width of an .xls worksheet (A … IV); cells further right are not read.
inline constexpr int maxColumns = 256;

QString fileTooLarge(); // the reason, without the file's name
QString tooManyCells();
QString tooMuchText();

} // namespace ReadLimits
