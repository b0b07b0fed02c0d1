#pragma once

#include <QString>

// Result of a step that can fail: the data layer reports, the window decides what the user sees.
struct Outcome
{
    bool ok = true;
    QString error; // why it failed, in Chinese, fit to show the quiz master
    int databaseCode = 0; // SQLite's primary result code when a database step failed, else 0

    static Outcome success() { return {}; }
    static Outcome failure(const QString &why, int databaseCode = 0) { return { false, why, databaseCode }; }

    // A failed database step as the quiz master reads it: what could not be done,
    // then why. A file held by another program (a database browser, a second
    // connection in the middle of a write) says so with the file's path, since
    // trying again a moment later may work; any other fault gives the database's
    // own reason. The one place where these words are made.
    static Outcome databaseFailure(const QString &what, const QString &path, const Outcome &cause);

    // The database file was held by another program.
    bool isBusy() const;

    explicit operator bool() const { return ok; }
};
