/*
 * Creates the sample contest's files only when they are absent. Each public method hands
 * createMissing a builder lambda that writes to a ".part" path; createMissing renames that file
 * into place on success and adds a report line. The lambdas capture their arguments by reference
 * and run within the same call. fillDatabase starts from an empty file, then writes the schema,
 * the bank and the roster in that order. fillSettings copies keys from a sample settings file, and
 * renderPicture draws resource artwork into a JPEG.
 */
#include "SampleContest.h"

#include "ContestDatabase.h"
#include "DbConnection.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace {

constexpr int jpegQuality = 90;

Outcome fillDatabase(const QString &path, const QList<Question> &questions, const QStringList &teams, int startScore)
{
    // The connection opens existing files only: start from an empty one,
    // which the engine takes as an empty database.
    QFile empty(path);
    if (!empty.open(QIODevice::WriteOnly))
        return Outcome::failure(u"无法创建 "_s + path);
    empty.close();

    DbConnection connection;
    if (!connection.open(path))
        return Outcome::failure(connection.lastError());
    // Each step returns its Outcome at the first failure; the schema must exist before the bank
    // and the roster are written into it.
    if (Outcome made = ContestDatabase::createSchema(connection); !made)
        return made;
    if (Outcome bank = ContestDatabase::replaceQuestions(connection, questions); !bank)
        return bank;
    return ContestDatabase::replaceRoster(connection, teams, startScore);
}

Outcome fillSettings(const QString &path, const QString &samplePath)
{
    // These three keys are required: an empty value read for any of them fails the run.
    for (const QString &key : { u"q"_s, u"a"_s, u"max"_s }) {
        const QString value = readSettingFrom(samplePath, key);
        if (value.isEmpty())
            return Outcome::failure(samplePath + u" 中缺少 "_s + key);
        if (!writeSettingTo(path, key, value))
            return Outcome::failure(u"无法写入 "_s + path);
    }
    // Where the screens go is the sample's choice; without these keys the
    // program keeps the design's own size on the primary screen.
    for (const QString &key : { u"fit"_s, u"screen"_s }) {
        const QString value = readSettingFrom(samplePath, key);
        // An optional key that reads as empty is skipped, not written as empty.
        if (!value.isEmpty() && !writeSettingTo(path, key, value))
            return Outcome::failure(u"无法写入 "_s + path);
    }
    return Outcome::success();
}

Outcome renderPicture(const QString &path, const QString &artworkName, const QSize &size)
{
    QSvgRenderer renderer(u":/artwork/"_s + artworkName + u".svg"_s);
    if (!renderer.isValid())
        return Outcome::failure(u"找不到图案 "_s + artworkName);
    // RGB32 has no alpha, so the white fill shows through wherever the artwork is transparent.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    // The painter is ended before writing so that all drawing has reached the image.
    painter.end();

    QImageWriter writer(path, "jpeg");
    // The quality is on Qt's 0 to 100 scale; 90 trades a larger file for fewer artefacts.
    writer.setQuality(jpegQuality);
    if (!writer.write(image))
        return Outcome::failure(u"无法写入 "_s + path + u"："_s + writer.errorString());
    return Outcome::success();
}

} // namespace

SampleContest::SampleContest(const QString &folder)
    : m_folder(folder)
{
}

Outcome SampleContest::createDatabase(const QList<Question> &questions, const QStringList &teams, int startScore)
{
    // The file name is a plain char constant, so it is decoded as Latin-1 here.
    return createMissing(QString::fromLatin1(ContestDatabase::fileName),
        [&](const QString &partPath) { return fillDatabase(partPath, questions, teams, startScore); });
}

Outcome SampleContest::createSettings(const QString &sampleSettingsPath)
{
    return createMissing(
        u"font.ini"_s, [&](const QString &partPath) { return fillSettings(partPath, sampleSettingsPath); });
}

Outcome SampleContest::createCopy(const QString &fileName, const QString &sourcePath)
{
    return createMissing(fileName, [&](const QString &partPath) {
        return QFile::copy(sourcePath, partPath) ? Outcome::success()
                                                 : Outcome::failure(u"无法复制 "_s + sourcePath + u" 到 "_s + partPath);
    });
}

Outcome SampleContest::createPicture(const QString &fileName, const QString &artworkName, const QSize &size)
{
    return createMissing(fileName, [&](const QString &partPath) { return renderPicture(partPath, artworkName, size); });
}

// The file is built under another name and renamed into place at the end, so
// a failed run leaves no half-made file that every later run would keep.
Outcome SampleContest::createMissing(const QString &fileName, const Builder &build)
{
    const QString path = QDir(m_folder).filePath(fileName);
    // Any existing file, even an empty or broken one, is kept as it is and only reported.
    if (QFile::exists(path)) {
        m_report.append(u"保留已有的 "_s + path);
        return Outcome::success();
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_folder))
        return Outcome::failure(u"无法创建文件夹 "_s + m_folder);

    const QString partPath = path + u".part"_s;
    // A ".part" file left by an interrupted run is removed first, because QFile::copy will not
    // overwrite an existing file.
    QFile::remove(partPath);
    Outcome built = build(partPath);
    // A failed rename fails the whole file, and the part file is then removed like any other
    // failure.
    if (built && !QFile::rename(partPath, path))
        built = Outcome::failure(u"无法创建 "_s + path);
    if (!built) {
        QFile::remove(partPath);
        return built;
    }
    // Only files actually created get this line; a failure reaches the caller through the returned
    // Outcome instead.
    m_report.append(u"已创建 "_s + path);
    return built;
}
