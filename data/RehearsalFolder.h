#pragma once

#include <QString>

// A rehearsal's copy of the contest is known by the marker file inside it;
// what is saved there says it changed the copy only.
namespace RehearsalFolder {

inline constexpr auto markerName = ".quizhost-rehearsal";

// The folder is a rehearsal's copy.
bool isCopy(const QString &folder);

// A save's message as the quiz master reads it: in a rehearsal's copy the
// message and "（彩排：只改了彩排副本，正式题库未改）", elsewhere the message alone.
QString noteSave(const QString &message, const QString &folder);

} // namespace RehearsalFolder
