#include "CommandLine.h"

using namespace Qt::StringLiterals;

namespace {

const QString userFolderName = u"知识竞赛"_s;

CommandLineRequest failure(const QString &why)
{
    CommandLineRequest request;
    request.action = CommandLineRequest::Action::Fail;
    request.error = u"quizhost："_s + why + u"。用法见 quizhost --help"_s;
    return request;
}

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
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    QStringList folders;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (optionsEnded || !isOption(argument)) {
            if (argument.isEmpty())
                return failure(u"比赛文件夹的名字是空的（empty folder name）"_s);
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
    if (folders.size() > 1)
        return failure(u"只能指定一个比赛文件夹，多出了 "_s + folders.at(1) + u"（only one contest folder）"_s);

    CommandLineRequest request;
    if (help)
        request.action = CommandLineRequest::Action::ShowHelp;
    else if (version)
        request.action = CommandLineRequest::Action::ShowVersion;
    else
        request.contestFolder = folders.value(0);
    return request;
}

QString CommandLine::helpText()
{
    return u"用法：quizhost [比赛文件夹]\n"
           u"Usage: quizhost [CONTEST_FOLDER]\n"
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
           u"  -h, --help      显示本帮助 / show this help\n"
           u"  -v, --version   显示版本 / show the version\n"_s;
}

QString CommandLine::versionText()
{
    return u"quizhost "_s + QStringLiteral(QUIZHOST_VERSION) + u"\n知识竞赛主持程序 / knowledge contest host\n"_s;
}
