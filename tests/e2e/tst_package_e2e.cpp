// The Debian package as a user gets it: unpacked into a temporary root, its
// menu entry checked, and the unpacked program started under its own X server
// on contest folders that do not exist yet.

#include "ContestFolderLock.h"
#include "DbConnection.h"
#include "E2eHarness.h"
#include "Recordset.h"
#include "ScreenFit.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString contestWindowClass = u"^quizhost$"_s;
const QString errorTitle = u"^错误$"_s;

// 设置 on the contest screen, in design pixels: the sample contest fills the
// harness's 1280 x 1024 screen, so the click goes where the design lands there.
constexpr QPoint settingsButton(127 + 45, 684 + 20);
const QPoint settingsButtonOnScreen = ScreenFit(QRect(0, 0, 1280, 1024), true).toScreen(settingsButton);
// In the settings window 参数设置 (never scaled): the question font size box
// and the 确  定 of the font size group.
constexpr QPoint questionSizeBox(16 + 70 + 26, 238 + 34 + 11);
constexpr QPoint fontConfirm(16 + 265 + 32, 238 + 32 + 14);

// Runs a tool to its end; its output, or a null text when it failed.
QString runTool(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    if (exitCode)
        *exitCode = process.exitCode();
    if (process.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromUtf8(process.readAll()) + u""_s; // not null, even when empty
}

// Rows of 题库, and how many of them are marked drawn; -1 when unreadable.
std::pair<int, int> bankCounts(const QString &databasePath)
{
    DbConnection connection;
    if (!QFile::exists(databasePath) || !connection.open(databasePath))
        return { -1, -1 };
    Recordset all;
    all.setConnection(&connection);
    Recordset drawn;
    drawn.setConnection(&connection);
    if (!all.open(u"select * from 题库"_s) || !drawn.open(u"select * from 题库 where 是否抽过='1'"_s))
        return { -1, -1 };
    return { all.recordCount(), drawn.recordCount() };
}

int drawnCount(const QString &databasePath)
{
    return bankCounts(databasePath).second;
}

// The keys of the [Desktop Entry] group, exactly as written.
QMap<QString, QString> readDesktopEntry(const QString &path)
{
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inEntry = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u'['))
            inEntry = line == u"[Desktop Entry]"_s;
        else if (inEntry && line.contains(u'='))
            keys.insert(line.section(u'=', 0, 0).trimmed(), line.section(u'=', 1).trimmed());
    }
    return keys;
}

} // namespace

class TestPackageE2e : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void menuEntryIsValid();
    void packageIsLintianCleanOfErrors();
    void newFolderGetsTheSampleAndADraw();
    void menuEntryKeepsTheContestInTheHome();
    void unusableFolderIsRefusedWithAMessage();

private:
    QString unpacked(const QString &path) const { return m_root.filePath(path.mid(1)); }
    QString sampleFile(const QString &name) const { return unpacked(u"/usr/share/quizhost/sample/"_s + name); }
    // The unpacked program on these arguments; waits for the contest window and no error.
    bool startContest(const QStringList &arguments);
    // F1 then Ctrl+C: one compulsory question drawn; waits until the database shows n drawn.
    bool drawOne(const QString &databasePath, int n) const;

    QString m_package;
    QTemporaryDir m_root;
    QMap<QString, QString> m_entry;
    QString m_window;
    std::unique_ptr<E2eHarness> m_x;
    LineProcess *m_app = nullptr;
};

void TestPackageE2e::initTestCase()
{
    for (const QString &tool : { u"dpkg-deb"_s, u"desktop-file-validate"_s }) {
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
            qPrintable(tool + u" is not installed (scripts/install-deps.sh --tests)"_s));
    }
    m_package = QStringLiteral(QUIZHOST_DEB);
    QVERIFY2(QFile::exists(m_package), qPrintable(m_package));
    QVERIFY(m_root.isValid());
    int status = -1;
    const QString output = runTool(u"dpkg-deb"_s, { u"-x"_s, m_package, m_root.path() }, &status);
    QVERIFY2(status == 0, qPrintable(output));

    const QString entry = unpacked(u"/usr/share/applications/quizhost.desktop"_s);
    QVERIFY2(QFile::exists(entry), qPrintable(entry));
    m_entry = readDesktopEntry(entry);
}

void TestPackageE2e::init()
{
    m_x = std::make_unique<E2eHarness>();
}

void TestPackageE2e::cleanup()
{
    m_x.reset(); // ends the program before its folders go
    m_app = nullptr;
}

bool TestPackageE2e::startContest(const QStringList &arguments)
{
    if (m_x->display().isEmpty()) {
        QString why;
        if (!m_x->start(&why)) {
            qWarning("%s", qPrintable(why));
            return false;
        }
    }
    m_app = m_x->startProgram(unpacked(u"/usr/bin/quizhost"_s), arguments);
    if (!m_app)
        return false;
    m_window = m_x->waitForWindow(contestWindowClass, E2eHarness::ByClass);
    return !m_window.isEmpty() && m_x->findWindows(errorTitle).isEmpty();
}

bool TestPackageE2e::drawOne(const QString &databasePath, int n) const
{
    return m_x->key(u"F1"_s) && m_x->key(u"ctrl+c"_s)
        && QTest::qWaitFor([&] { return drawnCount(databasePath) >= n; }, 20000) && drawnCount(databasePath) == n;
}

// The menu shows "知识竞赛" (quizhost elsewhere) with the packaged icon, and
// starts the packaged program.
void TestPackageE2e::menuEntryIsValid()
{
    int status = -1;
    const QString complaints
        = runTool(u"desktop-file-validate"_s, { unpacked(u"/usr/share/applications/quizhost.desktop"_s) }, &status);
    QVERIFY2(status == 0 && complaints.trimmed().isEmpty(), qPrintable(complaints));

    QCOMPARE(m_entry.value(u"Name"_s), u"quizhost"_s);
    QCOMPARE(m_entry.value(u"Name[zh_CN]"_s), u"知识竞赛"_s);
    const QStringList exec = m_entry.value(u"Exec"_s).split(u' ', Qt::SkipEmptyParts);
    QVERIFY(!exec.isEmpty());
    QVERIFY2(QFileInfo(unpacked(u"/usr/bin/"_s + exec.first())).isExecutable(), qPrintable(exec.first()));
    const QString icon = m_entry.value(u"Icon"_s);
    QVERIFY(QFile::exists(unpacked(u"/usr/share/icons/hicolor/scalable/apps/"_s + icon + u".svg"_s)));
}

void TestPackageE2e::packageIsLintianCleanOfErrors()
{
    if (QStandardPaths::findExecutable(u"lintian"_s).isEmpty())
        QSKIP("lintian is not installed");
    const QString report = runTool(u"lintian"_s, { m_package });
    QVERIFY(!report.isNull());
    const QStringList errors = report.split(u'\n').filter(QRegularExpression(u"^E: "_s));
    QVERIFY2(errors.isEmpty(), qPrintable(report));
}

// quizhost NEW_FOLDER: the folder is made with the packaged sample, the
// contest screen opens on it, and a draw is marked in its bank, not in the
// package's.
void TestPackageE2e::newFolderGetsTheSampleAndADraw()
{
    QTemporaryDir place;
    QVERIFY(place.isValid());
    const QString folder = place.filePath(u"我的比赛/决赛"_s);
    QVERIFY(startContest({ folder }));

    const QStringList sample = QDir(sampleFile({})).entryList(QDir::Files, QDir::Name);
    QVERIFY(sample.contains(u"data.mdb"_s));
    // Beside the sample's files, only the running program's lock.
    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    files.removeOne(QString::fromLatin1(ContestFolderLock::fileName));
    QCOMPARE(files, sample);
    const auto [questions, drawn] = bankCounts(folder + u"/data.mdb"_s);
    QCOMPARE(questions, bankCounts(sampleFile(u"data.mdb"_s)).first);
    QVERIFY(questions > 0);
    QCOMPARE(drawn, 0);

    QVERIFY(drawOne(folder + u"/data.mdb"_s, 1));
    QCOMPARE(drawnCount(sampleFile(u"data.mdb"_s)), 0);
    QVERIFY(m_app->isRunning());
}

// The menu entry's command as a new user runs it, with an empty home folder:
// the contest goes into ~/知识竞赛, a draw and a font size set in the settings
// window are stored there, and the next start finds them as they were left.
void TestPackageE2e::menuEntryKeepsTheContestInTheHome()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    auto restoreHome = qScopeGuard([&] { qputenv("HOME", previousHome); });

    const QStringList arguments = m_entry.value(u"Exec"_s).split(u' ', Qt::SkipEmptyParts).mid(1);
    const QString database = home.filePath(u"知识竞赛/data.mdb"_s);
    const QString settingsFile = home.filePath(u"知识竞赛/font.ini"_s);
    QVERIFY(startContest(arguments));
    QVERIFY(QFile::exists(database));
    QVERIFY(drawOne(database, 1));

    // New font sizes end the program, to take effect at the next start.
    QCOMPARE(readSettingFrom(settingsFile, u"fit"_s), u"1"_s);
    QVERIFY(m_x->click(m_window, settingsButtonOnScreen.x(), settingsButtonOnScreen.y()));
    const QString settings = m_x->waitForWindow(u"^参数设置$"_s);
    QVERIFY(!settings.isEmpty() && m_x->focusWindow(settings));
    QVERIFY(m_x->click(settings, questionSizeBox.x(), questionSizeBox.y()));
    QVERIFY(m_x->key(u"End BackSpace BackSpace BackSpace"_s));
    QVERIFY(m_x->type(u"40"_s));
    QVERIFY(m_x->click(settings, fontConfirm.x(), fontConfirm.y()));
    const QString notice = m_x->waitForWindow(u"^提示$"_s);
    QVERIFY(!notice.isEmpty() && m_x->focusWindow(notice));
    QVERIFY(m_x->key(u"Return"_s));
    QVERIFY(m_app->waitForExit());
    QCOMPARE(m_app->exitCode(), 0);
    QCOMPARE(readSettingFrom(settingsFile, u"q"_s), u"40"_s);
    QCOMPARE_NE(readSettingFrom(sampleFile(u"font.ini"_s), u"q"_s), u"40"_s);

    QVERIFY(startContest(arguments));
    QVERIFY(drawOne(database, 2));
    QCOMPARE(readSettingFrom(settingsFile, u"q"_s), u"40"_s);
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(u".part"_s),
        QStringList());
}

// Started from the menu, the program has no terminal: the quiz master learns
// from a message box why it cannot run, and nothing is changed.
void TestPackageE2e::unusableFolderIsRefusedWithAMessage()
{
    QTemporaryDir place;
    QVERIFY(place.isValid());
    const QString file = place.filePath(u"知识竞赛"_s);
    QFile occupied(file);
    QVERIFY(occupied.open(QIODevice::WriteOnly));
    occupied.write("not a folder");
    occupied.close();

    QString why;
    QVERIFY2(m_x->start(&why), qPrintable(why));
    m_app = m_x->startProgram(unpacked(u"/usr/bin/quizhost"_s), { file });
    QVERIFY(m_app);
    const QString box = m_x->waitForWindow(errorTitle);
    QVERIFY(!box.isEmpty());
    QVERIFY(m_x->focusWindow(box));
    QVERIFY(m_x->key(u"Return"_s));
    QVERIFY(m_app->waitForExit());
    QCOMPARE(m_app->exitCode(), 1);
    QCOMPARE(QDir(place.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { u"知识竞赛"_s });
}

QTEST_GUILESS_MAIN(TestPackageE2e)
#include "tst_package_e2e.moc"
