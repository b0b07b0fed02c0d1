/*
 * Hashes every file under a folder, hidden, system and nested files included, into a map from
 * relative path to SHA-256. An unreadable file hashes a fixed marker text instead.
 */
#include "FolderFingerprint.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

QMap<QString, QByteArray> folderFingerprint(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Directories are not entries, so an empty subfolder leaves no trace.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
        files.insert(QDir(folder).relativeFilePath(path), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    }
    return files;
}
