#include "Pictures.h"

#include "ProgramPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool replacePicture(const QString &sourcePath, const QString &targetFileName)
{
    if (sourcePath.isEmpty() || targetFileName.isEmpty() || !QFileInfo(sourcePath).isFile())
        return false;
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return false;

    // The old picture is replaced only by a complete copy: the bytes go to a
    // temporary file that is renamed over it at the end.
    QSaveFile target(ProgramPaths::join(ProgramPaths::programFolder(), targetFileName));
    if (!target.open(QIODevice::WriteOnly))
        return false;
    // Read until the source says there is no more, rather than trusting its
    // size: some files report none and still have bytes, or fail on reading.
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 count = source.read(chunk.data(), chunk.size());
        if (count < 0 || (count > 0 && target.write(chunk.constData(), count) != count)) {
            target.cancelWriting(); // the temporary file goes, the old picture stays
            return false;
        }
        if (count == 0)
            break;
    }
    return target.commit();
}

QByteArray loadPicture(const QString &fileName)
{
    QFile file(ProgramPaths::join(ProgramPaths::programFolder(), fileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
