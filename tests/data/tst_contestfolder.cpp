#include "ContestFolder.h"
#include "ProgramPaths.h"
#include "Settings.h"
#include "StagingFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A stand-in for the packaged sample contest: small files with known bytes.
const QList<std::pair<QString, QByteArray>> sampleFiles {
    { u"data.mdb"_s, "sample bank" },
    { u"font.ini"_s, "[myset]\nq=30\na=26\nmax=300\n" },
    { u"banner.jpg"_s, "sample banner" },
    { u"screen.jpg"_s, "sample cover" },
    { u"题库.xls"_s, "sample template" },
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry below the folder, hidden ones too, with its bytes.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> entries;
    const QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        entries.insert(entry.fileName(), entry.isDir() ? QByteArray("<folder>") : readFile(entry.filePath()));
    return entries;
}

// No process has this id (Linux's largest is 4194304).
constexpr qint64 deadProcess = 999999999;

QByteArray marker(qint64 pid)
{
    return "quizhost staging folder\n" + QByteArray::number(pid) + '\n';
}

// A folder holding one file and, unless markerText is empty, a staging marker.
bool makeFolder(const QString &folder, const QString &fileName, const QByteArray &bytes, const QByteArray &markerText)
{
    return QDir().mkpath(folder) && writeFile(folder + u'/' + fileName, bytes)
        && (markerText.isEmpty()
            || writeFile(folder + u'/' + QLatin1StringView(StagingFolder::markerName), markerText));
}

} // namespace

class TestContestFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void newFolderGetsTheWholeSample_data();
    void newFolderGetsTheWholeSample();
    void existingFolderIsLeftAsItIs_data();
    void existingFolderIsLeftAsItIs();
    void unusableFolderIsRefused();
    void missingSampleCreatesNothing();
    void stagingNeverReachesThroughALink_data();
    void stagingNeverReachesThroughALink();
    void leftoverStagingIsKnownByItsMarker_data();
    void leftoverStagingIsKnownByItsMarker();
    void programRunsInTheFolder();

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_sample;
    QString m_previousCurrent;
};

void TestContestFolder::init()
{
    m_previousCurrent = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_sample = path(u"share/quizhost/sample"_s);
    QVERIFY(QDir().mkpath(m_sample));
    for (const auto &[name, bytes] : sampleFiles)
        QVERIFY(writeFile(m_sample + u'/' + name, bytes));
}

void TestContestFolder::cleanup()
{
    QDir::setCurrent(m_previousCurrent);
    ProgramPaths::setProgramFolder({});
    m_dir.reset();
}

// Whatever the way of naming it, the new folder holds a copy of every sample
// file, writable by its user even though the package's own files are read-only,
// and nothing is left behind beside it.
void TestContestFolder::newFolderGetsTheWholeSample_data()
{
    QTest::addColumn<QString>("given"); // relative to the temporary folder
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << u"知识竞赛"_s << u"知识竞赛"_s;
    QTest::newRow("parents missing too") << u"比赛/2026/决赛"_s << u"比赛/2026/决赛"_s;
    QTest::newRow("trailing separator") << u"初赛/"_s << u"初赛"_s;
    QTest::newRow("dots in the path") << u"share/../复赛"_s << u"复赛"_s;
}

void TestContestFolder::newFolderGetsTheWholeSample()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);
    for (const auto &[name, bytes] : sampleFiles)
        QVERIFY(QFile::setPermissions(m_sample + u'/' + name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Relative to the current directory, as typed in a terminal.
    QVERIFY(QDir::setCurrent(m_dir->path()));

    const ContestFolder::Prepared prepared = ContestFolder::prepare(given, m_sample);
    QVERIFY2(prepared.outcome.ok, qPrintable(prepared.outcome.error));
    QVERIFY(prepared.created);
    QCOMPARE(prepared.folder, QDir::cleanPath(path(expected)));

    QCOMPARE(snapshot(prepared.folder), snapshot(m_sample));
    for (const auto &[name, bytes] : sampleFiles) {
        QVERIFY2(QFileInfo(prepared.folder + u'/' + name).permissions() & QFile::WriteOwner, qPrintable(name));
    }
    const QString parent = QFileInfo(prepared.folder).absolutePath();
    QCOMPARE(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(u".part"_s),
        QStringList());
}

// A folder that exists is the user's: not one file added, changed or removed,
// even where files the program needs are missing.
void TestContestFolder::existingFolderIsLeftAsItIs_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::newRow("empty") << QStringList {};
    QTest::newRow("only a font.ini") << QStringList { u"font.ini"_s };
    QTest::newRow("a whole contest") << QStringList { u"data.mdb"_s, u"font.ini"_s, u"banner.jpg"_s, u"screen.jpg"_s,
        u"题库.xls"_s };
}

void TestContestFolder::existingFolderIsLeftAsItIs()
{
    QFETCH(QStringList, files);
    const QString folder = path(u"我的比赛"_s);
    QVERIFY(QDir().mkpath(folder));
    for (const QString &name : files)
        QVERIFY(writeFile(folder + u'/' + name, "the user's own " + name.toUtf8()));
    const auto before = snapshot(folder);

    const ContestFolder::Prepared prepared = ContestFolder::prepare(folder, m_sample);
    QVERIFY2(prepared.outcome.ok, qPrintable(prepared.outcome.error));
    QVERIFY(!prepared.created);
    QCOMPARE(prepared.folder, folder);
    QCOMPARE(snapshot(folder), before);
}

void TestContestFolder::unusableFolderIsRefused()
{
    const QString file = path(u"data.mdb"_s);
    QVERIFY(writeFile(file, "a file, not a folder"));
    const ContestFolder::Prepared prepared = ContestFolder::prepare(file, m_sample);
    QVERIFY(!prepared.outcome.ok);
    QVERIFY2(prepared.outcome.error.contains(file), qPrintable(prepared.outcome.error));
    QCOMPARE(readFile(file), QByteArray("a file, not a folder"));
}

// Without a complete sample no folder is made: a later start with the sample
// in place must still find the folder missing and fill it.
void TestContestFolder::missingSampleCreatesNothing()
{
    QVERIFY(QFile::remove(m_sample + u"/data.mdb"_s));
    const QString folder = path(u"新比赛"_s);
    ContestFolder::Prepared prepared = ContestFolder::prepare(folder, m_sample);
    QVERIFY(!prepared.outcome.ok);
    QVERIFY2(prepared.outcome.error.contains(m_sample), qPrintable(prepared.outcome.error));
    QCOMPARE(snapshot(m_dir->path()).keys(), QStringList { u"share"_s });

    QVERIFY(writeFile(m_sample + u"/data.mdb"_s, "sample bank"));
    prepared = ContestFolder::prepare(folder, m_sample);
    QVERIFY(prepared.outcome.ok);
    QVERIFY(prepared.created);
    QCOMPARE(readFile(folder + u"/data.mdb"_s), QByteArray("sample bank"));
}

// A link planted beside the new folder, under the name the staging folder once
// had or under any staging-like name, is never followed: the folder it points
// to keeps every file, the link stays, and the new folder is made all the same.
void TestContestFolder::stagingNeverReachesThroughALink_data()
{
    QTest::addColumn<QString>("linkName");
    QTest::addColumn<QByteArray>("markerInTarget"); // empty: none
    QTest::newRow("the old name with this process id")
        << u".决赛.part-"_s + QString::number(QCoreApplication::applicationPid()) << QByteArray();
    QTest::newRow("a staging-like name, a dead start's marker in the target")
        << u".决赛.part-abc123"_s << marker(deadProcess);
}

void TestContestFolder::stagingNeverReachesThroughALink()
{
    QFETCH(QString, linkName);
    QFETCH(QByteArray, markerInTarget);
    const QString victim = path(u"别人的文件夹"_s);
    QVERIFY(makeFolder(victim, u"成绩.txt"_s, "somebody's scores", markerInTarget));
    const auto before = snapshot(victim);
    QVERIFY(QFile::link(victim, path(linkName)));

    const ContestFolder::Prepared prepared = ContestFolder::prepare(path(u"决赛"_s), m_sample);
    QVERIFY2(prepared.outcome.ok, qPrintable(prepared.outcome.error));
    QVERIFY(prepared.created);
    QCOMPARE(snapshot(prepared.folder), snapshot(m_sample));
    QCOMPARE(snapshot(victim), before);
    QCOMPARE(QFileInfo(path(linkName)).symLinkTarget(), victim);
}

// Only a folder whose marker names a start that is gone is taken for a
// left-over and removed; the name alone proves nothing.
void TestContestFolder::leftoverStagingIsKnownByItsMarker_data()
{
    QTest::addColumn<QByteArray>("markerText"); // empty: no marker
    QTest::addColumn<bool>("removed");
    QTest::newRow("marker of a dead start") << marker(deadProcess) << true;
    QTest::newRow("marker of a start still running") << marker(QCoreApplication::applicationPid()) << false;
    QTest::newRow("no marker") << QByteArray() << false;
}

void TestContestFolder::leftoverStagingIsKnownByItsMarker()
{
    QFETCH(QByteArray, markerText);
    QFETCH(bool, removed);
    const QString leftover = path(u".决赛.part-Xy12Zq"_s);
    QVERIFY(makeFolder(leftover, u"data.mdb"_s, "half a copy", markerText));

    const ContestFolder::Prepared prepared = ContestFolder::prepare(path(u"决赛"_s), m_sample);
    QVERIFY2(prepared.outcome.ok, qPrintable(prepared.outcome.error));
    QCOMPARE(snapshot(prepared.folder), snapshot(m_sample));
    QCOMPARE(QFileInfo::exists(leftover), !removed);
    if (!removed)
        QCOMPARE(readFile(leftover + u"/data.mdb"_s), QByteArray("half a copy"));
}

// Settings, pictures, data.mdb and the template are all looked up in the one folder.
void TestContestFolder::programRunsInTheFolder()
{
    const QString folder = path(u"决赛"_s);
    QVERIFY(ContestFolder::prepare(folder, m_sample).outcome.ok);
    QVERIFY(QDir::setCurrent(m_dir->path()));

    QVERIFY(ProgramPaths::useContestFolder(u"决赛"_s));
    QCOMPARE(ProgramPaths::programFolder(), folder);
    QCOMPARE(QFileInfo(ProgramPaths::workingDirectory()).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
    QCOMPARE(readSetting(u"q"_s), u"30"_s);
    QVERIFY(writeSetting(u"q"_s, u"40"_s));
    QCOMPARE(readSettingFrom(folder + u"/font.ini"_s, u"q"_s), u"40"_s);

    QVERIFY(!ProgramPaths::useContestFolder(path(u"不存在"_s)));
    QCOMPARE(ProgramPaths::programFolder(), folder);
}

QTEST_GUILESS_MAIN(TestContestFolder)
#include "tst_contestfolder.moc"
