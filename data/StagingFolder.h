#pragma once

#include <QString>

// A hidden folder beside a folder being made, where its files gather before it
// is renamed into place. Its name comes from mkdtemp, so nobody can plant
// anything under it beforehand, and it holds a marker file naming the process
// that made it: a later start recognises a left-over of a start that died by
// that marker, never by the name alone. Nothing here follows a symbolic link:
// removing a folder unlinks the entries inside it, and a link is removed as a
// link, its target untouched.
class StagingFolder final
{
    Q_DISABLE_COPY_MOVE(StagingFolder)
public:
    static constexpr auto markerName = ".quizhost-staging";

    // Makes ".NAME.part-XXXXXX" beside target (an absolute path).
    explicit StagingFolder(const QString &target);
    // Removes the folder and what it holds, unless it was moved into place.
    ~StagingFolder();

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }

    // Drops the marker, gives the folder the mode a new folder gets (it was
    // made for the owner only), and renames it to the target. False when the
    // target appeared meanwhile or the rename failed; the folder then stays
    // staged, to be removed.
    bool moveIntoPlace();

    // Removes the staging folders beside target that carry a marker of this
    // user naming a process that no longer runs. Links, folders without a
    // marker and folders of a start still running are left alone.
    static void removeLeftovers(const QString &target);

private:
    void remove();

    QString m_target;
    QString m_path; // empty when it could not be made, or once moved into place
};
