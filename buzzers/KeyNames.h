#pragma once

#include <QString>
#include <QtGlobal>

// What the quiz master reads on a key, from its X keysym (unshifted).
namespace KeyNames {

QString keyName(quint32 keysym, quint32 keycode);
// Why a key cannot be a buzzer because the program itself answers to it or
// it is a modifier; empty for a key that may be one.
QString reservedReason(quint32 keysym);
bool isEscape(quint32 keysym);

} // namespace KeyNames
