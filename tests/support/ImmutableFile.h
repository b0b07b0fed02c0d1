#pragma once

#include <QString>

// Makes a file or folder really unchangeable while it lives (chattr +i; the
// tests run as root, who writes through any file mode), and changeable again
// when it goes, also after a failed check.
//
//   ImmutableFile locked(contest.filePath(u"font.ini"_s));
//   if (!locked.isLocked())
//       QSKIP("chattr is not available here");
class ImmutableFile final
{
    Q_DISABLE_COPY_MOVE(ImmutableFile)
public:
    explicit ImmutableFile(const QString &path);
    ~ImmutableFile();

    bool isLocked() const { return m_locked; }

private:
    QString m_path;
    bool m_locked = false;
};
