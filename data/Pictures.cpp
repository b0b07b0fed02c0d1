#include "Pictures.h"

#include "ProgramPaths.h"
#include "ReplacingFile.h"
#include "SystemErrorText.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString keptOld = u"原来的图片保持不变。"_s;

} // namespace

Outcome checkPictureSource(const QString &sourcePath)
{
    if (sourcePath.isEmpty())
        return Outcome::failure(u"没有选择图片文件，请先点“浏览图片”选择，或输入图片文件的路径。"_s);
    const QFileInfo info(sourcePath);
    if (!info.exists())
        return Outcome::failure(u"找不到图片文件“%1”。"_s.arg(sourcePath));
    if (!info.isFile())
        return Outcome::failure(u"“%1”不是文件，而是一个文件夹。"_s.arg(sourcePath));
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return Outcome::failure(u"无法读取图片文件“%1”：%2。"_s.arg(sourcePath, SystemErrorText::fromFile(source)));
    return Outcome::success();
}

Outcome replacePicture(const QString &sourcePath, const QString &targetFileName)
{
    if (targetFileName.isEmpty())
        return Outcome::failure(u"没有给出要保存的图片文件名。"_s);
    if (Outcome source = checkPictureSource(sourcePath); !source)
        return Outcome::failure(source.error + keptOld);
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return Outcome::failure(
            u"无法读取图片文件“%1”：%2。"_s.arg(sourcePath, SystemErrorText::fromFile(source)) + keptOld);

    // The old picture is replaced only by a complete copy: the bytes go to a
    // temporary file that is renamed over it at the end. A link in its place
    // is replaced too, never written through.
    const QString targetPath = ProgramPaths::join(ProgramPaths::programFolder(), targetFileName);
    const QString cannotWrite = u"无法在程序文件夹中保存“%1”：%2。"_s;
    ReplacingFile target(targetPath);
    if (!target.open())
        return Outcome::failure(cannotWrite.arg(targetPath, target.errorString()) + keptOld);
    // Read until the source says there is no more, rather than trusting its
    // size: some files report none and still have bytes, or fail on reading.
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 count = source.read(chunk.data(), chunk.size());
        if (count < 0) {
            const QString why = SystemErrorText::fromFile(source);
            target.cancelWriting(); // the temporary file goes, the old picture stays
            return Outcome::failure(u"读取图片文件“%1”时出错：%2。"_s.arg(sourcePath, why) + keptOld);
        }
        if (count > 0 && !target.write(chunk.constData(), count)) {
            const QString why = target.errorString();
            target.cancelWriting();
            return Outcome::failure(cannotWrite.arg(targetPath, why) + keptOld);
        }
        if (count == 0)
            break;
    }
    if (!target.commit())
        return Outcome::failure(cannotWrite.arg(targetPath, target.errorString()) + keptOld);
    return Outcome::success();
}

QByteArray loadPicture(const QString &fileName)
{
    QFile file(ProgramPaths::join(ProgramPaths::programFolder(), fileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
