/*
 * Turns the program's command line into one CommandLineRequest: fromArgv decodes argv, parse reads
 * it, and the caller acts on the request's action, writing the help, version or error text with
 * print. parse first checks the bank editor's fixed three-word form. It then walks the arguments
 * once, collecting options and folder names, and rejects combinations that cannot go together.
 * Only after that does it pick one action by a fixed precedence. Any problem ends parsing at once
 * with a Fail request whose error is a single line.
 */
#include "CommandLine.h"

#include "ImportChild.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString userFolderName = u"知识竞赛"_s;
const QString importPreviewOption = u"--import-preview"_s;
const QString exportResultsOption = u"--export-results"_s;
const QString rehearsalOption = u"--rehearsal"_s;
const QString phoneLinksOption = u"--phone-links"_s;

// Every error reads "quizhost：<why>。用法见 quizhost --help", one line that points the user to the
// help.
CommandLineRequest failure(const QString &why)
{
    CommandLineRequest request;
    request.action = CommandLineRequest::Action::Fail;
    request.error = u"quizhost："_s + why + u"。用法见 quizhost --help"_s;
    return request;
}

// For example "-x" counts as an option and "x" does not; an empty argument is not an option
// either, so it reaches the folder branch and fails there.
bool isOption(const QString &argument)
{
    // A lone "-" is a name like any other.
    return argument.size() > 1 && argument.startsWith(u'-');
}

} // namespace

QString CommandLine::userFolder(const QString &homeFolder)
{
    return homeFolder + u'/' + userFolderName;
}

CommandLineRequest CommandLine::parse(const QStringList &arguments, const QString &homeFolder)
{
    // Only exactly three words with a non-empty file take this form: "quizhost <ImportChild
    // option> a.xls". With one word more, or an empty file, the loop below meets the option as an
    // unknown one and fails.
    if (arguments.size() == 3 && arguments.at(1) == QLatin1StringView(ImportChild::option)
        && !arguments.at(2).isEmpty()) {
        CommandLineRequest request;
        request.action = CommandLineRequest::Action::ImportChild;
        request.importFile = arguments.at(2);
        return request;
    }
    bool help = false;
    bool version = false;
    // Set by "--": from then on every argument is a folder name, even "--help" or a second "--",
    // because the folder branch is tested before the "--" one.
    bool optionsEnded = false;
    QStringList folders;
    std::optional<QString> importFile;
    std::optional<QString> exportFile;
    bool rehearsal = false;
    bool phoneLinks = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!optionsEnded && argument == importPreviewOption) {
            // The bank editor runs this on a path of the user's choosing:
            // whatever follows is the file, even a name starting with '-'.
            if (i + 1 == arguments.size() || arguments.at(i + 1).isEmpty())
                return failure(u"选项 "_s + importPreviewOption + u" 后面缺少表格文件（missing file）"_s);
            if (importFile)
                return failure(u"只能预览一个表格文件（only one file）"_s);
            // The pre-increment consumes the file name, so the loop does not read it again as a
            // folder or an option.
            importFile = arguments.at(++i);
        } else if (!optionsEnded && argument == exportResultsOption) {
            // Like the preview: whatever follows is the file to write.
            if (i + 1 == arguments.size() || arguments.at(i + 1).isEmpty())
                return failure(u"选项 "_s + exportResultsOption + u" 后面缺少要保存的文件（missing file）"_s);
            if (exportFile)
                return failure(u"一次只能导出一个文件（only one file）"_s);
            exportFile = arguments.at(++i);
        } else if (!optionsEnded && argument == rehearsalOption) {
            rehearsal = true;
        } else if (!optionsEnded && argument == phoneLinksOption) {
            phoneLinks = true;
        } else if (optionsEnded || !isOption(argument)) {
            if (argument.isEmpty())
                return failure(u"比赛文件夹的名字是空的（empty folder name）"_s);
            // Folders are only collected here. A second one fails after the loop, so
            // "--user-folder" together with a named folder fails too.
            folders.append(argument);
        } else if (argument == u"--"_s) {
            optionsEnded = true;
        } else if (argument == u"-h"_s || argument == u"--help"_s) {
            help = true;
        } else if (argument == u"-v"_s || argument == u"--version"_s) {
            version = true;
        } else if (argument == u"--user-folder"_s) {
            folders.append(userFolder(homeFolder));
        } else {
            return failure(u"未知的选项 "_s + argument + u"（unknown option）"_s);
        }
    }
    // These checks run before an action is picked, so "-h a b" fails instead of showing the help.
    // The error names the second folder in command-line order.
    if (folders.size() > 1)
        return failure(u"只能指定一个比赛文件夹，多出了 "_s + folders.at(1) + u"（only one contest folder）"_s);
    if (importFile && !folders.isEmpty())
        return failure(importPreviewOption + u" 不与比赛文件夹同用（no contest folder with it）"_s);
    if (importFile && exportFile)
        return failure(importPreviewOption + u" 不与 "_s + exportResultsOption + u" 同用（one task at a time）"_s);
    if (rehearsal && (importFile || exportFile || phoneLinks))
        return failure(rehearsalOption + u" 只用于运行比赛（only to run the contest）"_s);
    if (phoneLinks && (importFile || exportFile))
        return failure(phoneLinksOption + u" 不与其他任务同用（one task at a time）"_s);

    CommandLineRequest request;
    // Precedence: help, version, import preview, export, phone links, then running the contest.
    // For example "--version --import-preview f" shows the version and the file is ignored.
    if (help) {
        request.action = CommandLineRequest::Action::ShowHelp;
    } else if (version) {
        request.action = CommandLineRequest::Action::ShowVersion;
    } else if (importFile) {
        request.action = CommandLineRequest::Action::ImportPreview;
        request.importFile = *importFile;
    } else if (exportFile) {
        request.action = CommandLineRequest::Action::ExportResults;
        request.exportFile = *exportFile;
        // value(0) is an empty string when no folder was named, which the request reads as the
        // program and working folders as they are.
        request.contestFolder = folders.value(0);
    } else if (phoneLinks) {
        request.action = CommandLineRequest::Action::PhoneLinks;
        request.contestFolder = folders.value(0);
    } else {
        // Only the default RunContest request carries the rehearsal flag; the checks above already
        // refused it with any other task.
        request.rehearsal = rehearsal;
        request.contestFolder = folders.value(0);
    }
    return request;
}

QString CommandLine::helpText()
{
    return u"用法：quizhost [--rehearsal] [比赛文件夹]\n"
           u"Usage: quizhost [--rehearsal] [CONTEST_FOLDER]\n"
           u"\n"
           u"知识竞赛主持程序：按题型随机抽题、倒计时、显示答案、记分。\n"
           u"Hosts a live knowledge contest: draws questions, runs the countdown, shows answers, keeps scores.\n"
           u"\n"
           u"比赛文件夹存放 data.mdb、font.ini、banner.jpg、screen.jpg 和 题库.xls。\n"
           u"文件夹不存在时，新建它并放入示例比赛；已存在时原样使用，不覆盖其中任何文件。\n"
           u"不指定文件夹时，data.mdb 和 题库.xls 在当前文件夹，其余文件在程序所在的文件夹。\n"
           u"The contest folder holds data.mdb, font.ini, banner.jpg, screen.jpg and 题库.xls.\n"
           u"A folder that does not exist is created with the sample contest; an existing one is\n"
           u"used as it is, nothing in it overwritten. Without a folder, data.mdb and 题库.xls are\n"
           u"taken from the current folder and the other files from the program's own folder.\n"
           u"\n"
           u"选项 Options:\n"
           u"  --user-folder   使用主文件夹中的比赛文件夹 ~/知识竞赛（菜单项即如此启动）\n"
           u"                  use the contest folder ~/知识竞赛 in your home (as the menu entry does)\n"
           u"  --import-preview 文件 FILE\n"
           u"                  不开窗口，列出导入该表格时题库编辑器会得到的各行（制表符分隔）\n"
           u"                  without a window, print the rows importing FILE would give the bank editor\n"
           u"  --export-results 文件 FILE [比赛文件夹 CONTEST_FOLDER]\n"
           u"                  不开窗口，把名次、记分记录和抽题记录存为 .xlsx、.csv（名次）或 .pdf（打印页）\n"
           u"                  without a window, save the standings and the records as .xlsx, .csv or .pdf\n"
           u"  --phone-links [比赛文件夹 CONTEST_FOLDER]\n"
           u"                  不开窗口，列出各队手机抢答页和主持人遥控页的链接（队名<TAB>链接），缺少的密钥当场生成\n"
           u"                  without a window, print each team's phone link and the remote's (name<TAB>URL)\n"
           u"  --rehearsal     彩排：在系统临时文件夹中的副本上运行，结束后删除副本，比赛文件夹保持原样\n"
           u"                  rehearse on a copy in the system's temporary folder; the contest folder stays as it is\n"
           u"  -h, --help      显示本帮助 / show this help\n"
           u"  -v, --version   显示版本 / show the version\n"_s;
}

QString CommandLine::versionText()
{
    // QStringLiteral needs a string literal, so QUIZHOST_VERSION must expand to one at build time.
    return u"quizhost "_s + QStringLiteral(QUIZHOST_VERSION) + u"\n知识竞赛主持程序 / knowledge contest host\n"_s;
}

QStringList CommandLine::fromArgv(int argc, char *argv[])
{
    QStringList arguments;
    // argv[0], the program's name, is kept, which is why parse starts reading at index 1.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void CommandLine::print(std::FILE *stream, const QString &text)
{
    // Flushed at once so the text is out before the process goes on, even when stdout and stderr
    // are mixed.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}
