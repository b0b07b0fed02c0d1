#pragma once

#include <QString>
#include <QStringList>

// Runs a system tool to its end, quietly; true when it succeeded.
bool runTool(const QString &program, const QStringList &arguments);

// The tests run as root, who writes through any chmod: an immutable file or
// folder (chattr +i) is really read-only. Undone when the guard goes, also
// after a failed check, so the temporary folder can be removed.
//
//   Immutable readOnly(contest.folder());
//   if (!readOnly.isSet())
//       QSKIP("chattr +i is not available here");
class Immutable final
{
    Q_DISABLE_COPY_MOVE(Immutable)
public:
    explicit Immutable(const QString &path);
    ~Immutable();
    bool isSet() const { return m_set; }

private:
    QString m_path;
    bool m_set = false;
};
