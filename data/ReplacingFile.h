#pragma once

#include <QByteArray>
#include <QString>

// A whole file written in place of whatever its name holds, never through it.
// The bytes go to a new file beside the name, made for this write alone;
// commit() syncs it and renames it onto the name in one step, so the name
// holds the old file or the complete new one, never a part. A symbolic link
// at the name is replaced itself (rename works on the name, not on where a
// link leads): the file it pointed to stays untouched, and a dangling link
// creates nothing elsewhere. Folders on the way to the name are the caller's
// choice and are used as they are.
//
//   ReplacingFile file(path);
//   if (!file.open() || !file.write(bytes) || !file.commit())
//       return failure(file.errorString());
class ReplacingFile final
{
    Q_DISABLE_COPY_MOVE(ReplacingFile)
public:
    explicit ReplacingFile(const QString &path);
    // Removes the new file unless commit() put it in place.
    ~ReplacingFile();

    // Makes the new file. A replaced file's permission bits are kept; a new
    // name gets the usual ones (0666 less the process's umask).
    bool open();
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Puts the new file in place; false (and the name as it was) on any error.
    bool commit();
    // Drops the new file; the name stays as it was.
    void cancelWriting();

    // Why the last step failed, in words a quiz master can act on.
    QString errorString() const { return m_error; }

private:
    bool fail(int error);

    QString m_path;
    QByteArray m_partPath; // the new file beside the name, while it is not in place
    int m_fd = -1;
    QString m_error;
};
