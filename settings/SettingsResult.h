#pragma once

#include <QString>

// What applying one group of the settings window tells the quiz master, and
// what happens to the window (and the program) afterwards.
struct SettingsResult
{
    enum class Next {
        StayOpen, // nothing was applied: the window stays for another try
        CloseWindow, // applied; the contest goes on
        EndProgram, // applied; it takes effect when the program starts again
    };

    Next next = Next::StayOpen;
    QString title; // of the message box
    QString message; // empty: no message at all

    bool applied() const { return next != Next::StayOpen; }
};
