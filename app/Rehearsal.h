#pragma once

#include "Outcome.h"
#include "RehearsalFolder.h"

#include <QString>

// A rehearsal runs the whole program on a throw-away copy of the contest in
// the system's temporary folder: draws, scores, bank and settings changes
// reach the copy only, and the contest folder stays byte for byte as it was.
// Each copy carries a marker file naming the process that made it; a copy
// whose process is gone (killed, crashed) is removed at the next start.
namespace Rehearsal {

inline constexpr auto markerName = RehearsalFolder::markerName;
inline constexpr auto folderPrefix = "quizhost-rehearsal-";

// Where the contest's files come from: data.mdb and 题库.xls from the data
// folder, font.ini and the pictures from the program folder (both the same
// folder for a contest folder).
struct Source
{
    QString dataFolder;
    QString programFolder;
};

// The copy for the whole run; removed when this goes.
class Copy final
{
    Q_DISABLE_COPY_MOVE(Copy)
public:
    Copy() = default;
    ~Copy();

    // Makes a fresh copy under tempRoot. data.mdb is copied as one consistent
    // state even while another program writes it. On failure nothing is left.
    Outcome make(const Source &source, const QString &tempRoot);
    QString folder() const { return m_folder; }

private:
    QString m_folder;
};

// Removes every copy under tempRoot that this user's rehearsals left behind
// and whose process no longer runs. Only real folders holding this program's
// marker are touched, nothing through a symbolic link.
int removeLeftovers(const QString &tempRoot);

} // namespace Rehearsal
