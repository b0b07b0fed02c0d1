/*
 * Makes a folder ready for the contest to run on. An existing folder is returned untouched. A
 * missing one is built in a StagingFolder from the sample files and then moved into place. prepare
 * makes the parent folder and clears leftovers of earlier staged attempts before copySample fills
 * the staging folder. failed packs each refusal with the folder's path. created is true only when
 * this call put the new folder in place.
 */
#include "ContestFolder.h"

#include "ContestDatabase.h"
#include "StagingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The copies belong to the user, whatever the package's own files allow.
constexpr QFileDevice::Permissions userWritable = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Refuses before copying anything when the database file is not among the sample's regular files.
// After that it copies them in name order, and the first failed copy stops the loop and names that
// file.
Outcome copySample(const QString &sampleFolder, const QString &target)
{
    const QDir sample(sampleFolder);
    const QStringList names = sample.entryList(QDir::Files, QDir::Name);
    if (!names.contains(QString::fromLatin1(ContestDatabase::fileName)))
        return Outcome::failure(
            u"找不到示例比赛（"_s + QDir::toNativeSeparators(sampleFolder) + u"），程序可能没有装完整"_s);
    for (const QString &name : names) {
        const QString copy = target + u'/' + name;
        if (!QFile::copy(sample.filePath(name), copy))
            return Outcome::failure(u"无法复制示例文件 "_s + name + u" 到 "_s + QDir::toNativeSeparators(target));
        // The permissions are set so that a read-only packaged sample still gives a contest the
        // program can write to; a failure here is not reported.
        QFile::setPermissions(copy, userWritable);
    }
    return Outcome::success();
}

ContestFolder::Prepared failed(const QString &folder, const QString &why)
{
    return { Outcome::failure(why), folder, false };
}

} // namespace

QString ContestFolder::sampleFolder(const QString &programFolder)
{
    return QDir::cleanPath(programFolder + u"/../share/quizhost/sample"_s);
}

ContestFolder::Prepared ContestFolder::prepare(const QString &folder, const QString &sampleFolder)
{
    // Resolving the path first means the existence checks, the staging folder and the returned
    // folder all use one absolute spelling.
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QFileInfo target(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (target.exists()) {
        if (!target.isDir())
            return failed(path, shown + u" 不是文件夹，不能用作比赛文件夹"_s);
        return { Outcome::success(), path, false };
    }

    // target.absolutePath() is the parent folder, so missing parents are made here; the contest
    // folder itself only appears through the rename below.
    if (!QDir().mkpath(target.absolutePath()))
        return failed(path, u"无法创建文件夹 "_s + QDir::toNativeSeparators(target.absolutePath()));
    StagingFolder::removeLeftovers(path);
    StagingFolder staging(path);
    if (!staging.isValid())
        return failed(path, u"无法在 "_s + QDir::toNativeSeparators(target.absolutePath()) + u" 中创建比赛文件夹"_s);
    if (const Outcome copied = copySample(sampleFolder, staging.path()); !copied)
        return failed(path, copied.error);
    if (!staging.moveIntoPlace()) {
        // Another start of the program made it in the meantime: use that one.
        if (QFileInfo(path).isDir())
            return { Outcome::success(), path, false };
        return failed(path, u"无法创建比赛文件夹 "_s + shown);
    }
    return { Outcome::success(), path, true };
}
