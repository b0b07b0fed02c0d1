#include "ContestFolderLock.h"
#include "ContestState.h"
#include "FontSetup.h"
#include "ImportPreview.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "ProgramPaths.h"
#include "ScoreboardState.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>

namespace {

// Without any display the toolkit would abort with a terse message of its own.
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The system-wide hotkeys are X11 key grabs: in a Wayland session with
// XWayland the program runs as an X11 client unless told otherwise.
void preferX11WhereAvailable()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

// The screens are laid out in device pixels for a 1024 x 768 projector; a
// desktop scale factor must not enlarge them past the projected picture.
void keepDevicePixels()
{
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

// quizhost --import-preview FILE: what importing FILE would put into the
// bank editor's grid, without any window or display.
int importPreview(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("用法：quizhost --import-preview 文件\n", stderr);
        return 2;
    }
    return ImportPreview::run(arguments.at(2));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 2 && qstrcmp(argv[1], "--import-preview") == 0)
        return importPreview(argc, argv);
    if (!hasDisplay()) {
        std::fputs("没有可用的图形显示（DISPLAY 未设置），无法打开比赛屏幕。请在桌面会话中启动本程序。\n", stderr);
        return 1;
    }
    preferX11WhereAvailable();
    keepDevicePixels();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quizhost"));
    FontSetup::install();

    // Before anything opens the bank or takes a hotkey: a second copy on the
    // same folder says so and leaves, the first one carries on untouched.
    ContestFolderLock folderLock(ProgramPaths::workingDirectory());
    if (const Outcome locked = folderLock.acquire(); !locked) {
        MessageBox::show(nullptr, QStringLiteral("错误"), locked.error);
        return 2;
    }

    ScoreboardState scoreboard;
    ContestState contest;
    int exitCode = 0;
    {
        MainWindow window(contest, scoreboard);
        window.show();
        exitCode = QApplication::exec();
    }
    return exitCode;
}
