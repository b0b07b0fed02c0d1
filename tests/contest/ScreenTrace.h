#pragma once

#include <QStringList>

class ContestScreen;

// Records what a ContestScreen tells its window, in order: "timer:<ms>",
// "screen:<count line at that moment>", "message:<title>:<text>", "cover".
class ScreenTrace final
{
public:
    explicit ScreenTrace(ContestScreen &screen);

    QStringList entries;
};
