#pragma once

#include "Question.h"

#include <QString>

// The contest screen's state for the whole run; empty at start, changed only
// by the contest commands.
struct ContestState
{
    QString currentType; // "必答题", "抢答题", "风险题" or empty
    int currentValue = 0; // 10, 20 or 30 while currentType is "风险题"
    Question drawnQuestion; // the question drawn last
};
