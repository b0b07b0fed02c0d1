#include "WindowsMain.h"

#include "CommandLine.h"
#include "ContestApp.h"
#include "ContestFolder.h"
#include "ContestFolderLock.h"
#include "FontSetup.h"
#include "HostWindow.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "PhoneScreens.h"
#include "PhonesInContest.h"
#include "ProgramPaths.h"
#include "QtTranslations.h"
#include "QuitOnSignal.h"
#include "Rehearsal.h"
#include "ResultsExport.h"
#include "SessionPlatform.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcessEnvironment>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Without any display the toolkit would abort with a terse message of its own.
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The session's own window system: natively on Wayland, X11 on X11.
void chooseSessionPlatform()
{
    if (const QByteArray platform = SessionPlatform::choose(QProcessEnvironment::systemEnvironment());
        !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

// The screens are laid out in device pixels for a 1024 x 768 projector; a
// desktop scale factor must not enlarge them past the projected picture.
void keepDevicePixels()
{
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

// The bridge to assistive technology reaches the session bus, which may first
// start a helper process. That happens now, before the windows start threads
// of their own: a process forked while another thread holds a lock (the
// allocator's, the loader's) can hang in the child, and the program with it.
void connectAssistiveTechnology()
{
    QAccessible::isActive();
}

// Makes the contest folder ready and moves the program into it; false (after
// telling the quiz master why) when it cannot be used.
bool enterContestFolder(const QString &folder)
{
    const QString sample = ContestFolder::sampleFolder(QCoreApplication::applicationDirPath());
    const ContestFolder::Prepared prepared = ContestFolder::prepare(folder, sample);
    QString problem = prepared.outcome.error;
    if (prepared.outcome && !ProgramPaths::useContestFolder(prepared.folder))
        problem = u"无法进入比赛文件夹 "_s + QDir::toNativeSeparators(prepared.folder);
    if (!problem.isEmpty()) {
        CommandLine::print(stderr, u"quizhost："_s + problem + u'\n');
        MessageBox::show(nullptr, u"错误"_s, problem);
        return false;
    }
    if (prepared.created)
        CommandLine::print(
            stdout, u"quizhost：已用示例比赛新建比赛文件夹 "_s + QDir::toNativeSeparators(prepared.folder) + u'\n');
    return true;
}

} // namespace

int WindowsMain::exportResults(char *argv[], const CommandLineRequest &request)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The toolkit's own notes (a missing runtime folder, say) are no concern
    // of the command's: stderr carries its one line of failure only.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg)
            std::fputs(message.toLocal8Bit().constData(), stderr);
    });
    int guiArgc = 1;
    QGuiApplication app(guiArgc, argv);
    QString dataFolder = QDir::currentPath();
    QString pictureFolder = ProgramPaths::programFolder();
    if (!request.contestFolder.isEmpty()) {
        const QFileInfo folder(request.contestFolder);
        if (!folder.isDir()) {
            CommandLine::print(stderr,
                u"quizhost：比赛文件夹 "_s + QDir::toNativeSeparators(folder.absoluteFilePath()) + u" 不存在\n"_s);
            return 1;
        }
        dataFolder = pictureFolder = folder.absoluteFilePath();
    }
    const Outcome written = ResultsExport::exportFile(dataFolder, pictureFolder, request.exportFile);
    if (!written) {
        CommandLine::print(stderr, u"quizhost："_s + written.error.simplified() + u'\n');
        return 1;
    }
    return 0;
}

namespace {

// Where a rehearsal copies the contest from: the folder asked for (the
// sample contest when it does not exist yet, which stays uncreated), or the
// working directory and the program folder as a start without one.
Rehearsal::Source rehearsalSource(const QString &folder)
{
    if (folder.isEmpty())
        return { ProgramPaths::workingDirectory(), ProgramPaths::programFolder() };
    const QFileInfo info(folder);
    const QString from
        = info.isDir() ? info.absoluteFilePath() : ContestFolder::sampleFolder(QCoreApplication::applicationDirPath());
    return { from, from };
}

bool enterRehearsalCopy(Rehearsal::Copy &copy, const QString &folder)
{
    QString problem = copy.make(rehearsalSource(folder), QDir::tempPath()).error;
    if (problem.isEmpty() && !ProgramPaths::useContestFolder(copy.folder()))
        problem = u"无法进入彩排用的临时文件夹 "_s + QDir::toNativeSeparators(copy.folder());
    if (problem.isEmpty())
        return true;
    CommandLine::print(stderr, u"quizhost："_s + problem + u'\n');
    MessageBox::show(nullptr, u"错误"_s, problem);
    return false;
}

} // namespace

int WindowsMain::runContest(char *argv[], const CommandLineRequest &request)
{
    if (!hasDisplay()) {
        std::fputs("没有可用的图形显示（DISPLAY 未设置），无法打开比赛屏幕。请在桌面会话中启动本程序。\n", stderr);
        return 1;
    }
    chooseSessionPlatform();
    keepDevicePixels();
    // The toolkit sees the program's name only: a folder named like one of its
    // options ("-reverse") must stay a folder.
    int toolkitArgc = 1;
    QApplication app(toolkitArgc, argv);
    QApplication::setApplicationName(QStringLiteral("quizhost"));
    QtTranslations::installChinese();
    connectAssistiveTechnology();
    FontSetup::install();
    // A rehearsal that was killed left its copy behind: gone at the next start.
    Rehearsal::removeLeftovers(QDir::tempPath());
    Rehearsal::Copy rehearsal; // removed when the program ends
    if (request.rehearsal) {
        if (!enterRehearsalCopy(rehearsal, request.contestFolder))
            return 1;
    } else if (!request.contestFolder.isEmpty() && !enterContestFolder(request.contestFolder)) {
        return 1;
    }

    // Before anything opens the bank or takes a hotkey: a second copy on the
    // same folder says so and leaves, the first one carries on untouched.
    ContestFolderLock folderLock(ProgramPaths::workingDirectory());
    if (const Outcome locked = folderLock.acquire(); !locked) {
        MessageBox::show(nullptr, QStringLiteral("错误"), locked.error);
        return 2;
    }

    // Ended by the session (logout, shutdown) as by Esc: the lock and the database close cleanly.
    const QuitOnSignal quitOnSignal;
    int exitCode = 0;
    {
        ContestApp contest;
        if (request.rehearsal)
            contest.mainWindow().showRehearsalMark();
        contest.mainWindow().show();
        // The host's own screen, where font.ini's host_screen asks for one.
        HostWindow *host = contest.openHostWindow();
        if (host && request.rehearsal)
            host->showRehearsalMark();
        // The teams' phones and the quiz master's remote, when font.ini turns them on.
        PhonesInContest phones(contest);
        // What the windows show of them: 扫码加入 (F6), the settings' switch, the host's list.
        PhoneScreens phoneScreens(contest, phones.server());
        exitCode = QApplication::exec();
    }
    return exitCode;
}
