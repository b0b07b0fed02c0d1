/*
 * Runs the command line through the separately loaded windows part, or says in Chinese why loading
 * failed.
 */
#include "WindowsPart.h"

#include "CommandLine.h"
#include "ProgramParts.h"

using namespace Qt::StringLiterals;

namespace WindowsPart {

int run(int argc, char *argv[])
{
    const ProgramParts::Loaded part = ProgramParts::load("libquizhost-windows.so", "quizhost_windows_main");
    if (!part.entry) {
        CommandLine::print(stderr,
            u"quizhost：无法载入程序的窗口部分 libquizhost-windows.so（"_s + part.error
                + u"），请重新安装 quizhost。\n"_s);
        return 1;
    }
    // The entry is called as a main-like function; its status is ours.
    return reinterpret_cast<int (*)(int, char *[])>(part.entry)(argc, argv);
}

} // namespace WindowsPart
