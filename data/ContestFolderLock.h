#pragma once

#include "Outcome.h"

#include <QLockFile>
#include <QString>

// Keeps a second copy of the program off a contest folder: a lock file beside
// "data.mdb", held for the whole run and removed when the holder goes. A copy
// that crashed leaves its lock behind; the next start finds the process named
// in it gone and takes the lock over.
class ContestFolderLock final
{
    Q_DISABLE_COPY_MOVE(ContestFolderLock)
public:
    static constexpr auto fileName = "data.mdb.lock";

    explicit ContestFolderLock(const QString &folder);
    ~ContestFolderLock() = default; // QLockFile removes the file

    // Fails only while another running program holds the folder; the message
    // says so in Chinese with the folder's path. A folder where no lock file
    // can be made (read-only, full) is not refused here: the database check
    // reports that folder in its own words.
    Outcome acquire();
    bool isHeld() const { return m_lock.isLocked(); }

private:
    QString m_folder;
    QLockFile m_lock;
};
