// Builds the sample contest folder: creates whichever of data.mdb, font.ini,
// banner.jpg, screen.jpg and the template 题库.xls is missing and leaves the
// others alone.
#include "SampleBank.h"
#include "SampleContest.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

constexpr int startScore = 100;

int failWith(const QString &why)
{
    QTextStream(stderr) << why << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // The artwork may carry text, and text needs the font database of a GUI
    // application; the build runs it on the offscreen platform.
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"生成示例比赛文件夹中缺少的文件"_s);
    parser.addHelpOption();
    const QCommandLineOption bankOption(u"bank"_s, u"示例题库（制表符分隔的文本）"_s, u"file"_s);
    const QCommandLineOption rosterOption(u"roster"_s, u"示例名单（每行一队）"_s, u"file"_s);
    const QCommandLineOption settingsOption(u"settings"_s, u"示例 font.ini"_s, u"file"_s);
    const QCommandLineOption templateOption(u"template"_s, u"题库模板（.xls）"_s, u"file"_s);
    parser.addOptions({ bankOption, rosterOption, settingsOption, templateOption });
    parser.addPositionalArgument(u"folder"_s, u"比赛文件夹"_s);
    parser.process(app);

    const QStringList folders = parser.positionalArguments();
    if (folders.size() != 1 || !parser.isSet(bankOption) || !parser.isSet(rosterOption)
        || !parser.isSet(settingsOption))
        return failWith(parser.helpText());

    // The sample files are read even when data.mdb exists, so a slip in them
    // shows at every build.
    SampleBank bank;
    if (!bank.readQuestions(parser.value(bankOption)) || !bank.readRoster(parser.value(rosterOption)))
        return failWith(bank.error());

    SampleContest contest(folders.constFirst());
    const Outcome templateCopy = parser.isSet(templateOption)
        ? contest.createCopy(u"题库.xls"_s, parser.value(templateOption))
        : Outcome::success();
    const Outcome outcomes[] = {
        templateCopy,
        contest.createDatabase(bank.questions(), bank.teams(), startScore),
        contest.createSettings(parser.value(settingsOption)),
        contest.createPicture(u"banner.jpg"_s, u"sample-banner"_s, QSize(1024, 125)),
        contest.createPicture(u"screen.jpg"_s, u"sample-cover"_s, QSize(1024, 768)),
    };
    QTextStream out(stdout);
    for (const QString &line : contest.report())
        out << line << Qt::endl;
    for (const Outcome &outcome : outcomes) {
        if (!outcome)
            return failWith(outcome.error);
    }
    return 0;
}
