#pragma once

#include <QFont>
#include <QList>

// Looks these fonts up on a pooled thread while a window is being made: the
// first text the window measures then finds the font database read and the
// faces chosen, which are otherwise the largest piece of its first frame.
void warmUpFonts(const QList<QFont> &fonts);
