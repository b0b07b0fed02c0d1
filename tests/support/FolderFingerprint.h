#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Every file under a folder (hidden ones and subfolders included), by its
// path relative to the folder, with a SHA-256 of its bytes: two fingerprints
// are equal exactly when the folder holds the same files byte for byte.
QMap<QString, QByteArray> folderFingerprint(const QString &folder);
