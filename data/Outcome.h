#pragma once

#include <QString>

// Result of a write that can fail: the data layer reports, the window decides what the user sees.
struct Outcome
{
    bool ok = true;
    QString error; // why it failed, in Chinese, fit to show the quiz master

    static Outcome success() { return {}; }
    static Outcome failure(const QString &why) { return { false, why }; }
    explicit operator bool() const { return ok; }
};
