/*
 * Tests the parsing of the command line through tables. Each row gives the arguments after the
 * program's name and the expected action and contest folder. It also gives a detail: for failures,
 * text the error must contain; for imports and exports, the file the request must carry. parse()
 * checks the request against its row, and helpNamesEveryOption checks the help and version texts
 * against the options the rows use.
 */
#include "CommandLine.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Action = CommandLineRequest::Action;

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void helpNamesEveryOption();
};

// The whole command line, the program's name first.
void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("folder");
    // For rows whose detail is an empty QString, contains() always succeeds, so only the one-line
    // and help-hint checks apply.
    QTest::addColumn<QString>("detail"); // what the error names (Fail), or the file (ImportPreview)

    // This is the home path passed to parse() in parse(), with a folder added; --user-folder is
    // expected to resolve to it.
    const QString home = u"/home/quizmaster/知识竞赛"_s;
    // With no arguments the folder stays a null QString.
    QTest::newRow("no argument: as before") << QStringList {} << Action::RunContest << QString() << QString();
    QTest::newRow("a folder") << QStringList { u"比赛"_s } << Action::RunContest << u"比赛"_s << QString();
    QTest::newRow("absolute folder") << QStringList { u"/srv/决赛"_s } << Action::RunContest << u"/srv/决赛"_s
                                     << QString();
    // A lone dash is taken as a folder name, not as an option.
    QTest::newRow("lone dash is a name") << QStringList { u"-"_s } << Action::RunContest << u"-"_s << QString();
    // After "--", even a name that starts with a dash is a folder.
    QTest::newRow("folder after --") << QStringList { u"--"_s, u"-初赛"_s } << Action::RunContest << u"-初赛"_s
                                     << QString();
    QTest::newRow("user folder") << QStringList { u"--user-folder"_s } << Action::RunContest << home << QString();

    QTest::newRow("import preview") << QStringList { u"--import-preview"_s, u"/tmp/题库.xlsx"_s }
                                    << Action::ImportPreview << QString() << u"/tmp/题库.xlsx"_s;
    // The file after --import-preview is taken as it is, even when it starts with a dash.
    QTest::newRow("import preview of a dash name")
        << QStringList { u"--import-preview"_s, u"-x.csv"_s } << Action::ImportPreview << QString() << u"-x.csv"_s;
    QTest::newRow("import preview without a file")
        << QStringList { u"--import-preview"_s } << Action::Fail << QString() << u"--import-preview"_s;
    // A preview does not combine with a contest folder; the error names the option, not the
    // folder.
    QTest::newRow("import preview with a folder") << QStringList { u"比赛"_s, u"--import-preview"_s, u"a.xls"_s }
                                                  << Action::Fail << QString() << u"--import-preview"_s;
    // A repeated option fails, but the detail is empty, so any message that passes the other
    // checks will do.
    QTest::newRow("two import previews") << QStringList { u"--import-preview"_s, u"a.xls"_s, u"--import-preview"_s,
        u"b.xls"_s } << Action::Fail << QString()
                                         << QString();
    // The bank editor's reading process: that one form only.
    QTest::newRow("import child") << QStringList { u"--import-child"_s, u"-题库.xlsx"_s } << Action::ImportChild
                                  << QString() << u"-题库.xlsx"_s;
    QTest::newRow("import child without a file")
        << QStringList { u"--import-child"_s } << Action::Fail << QString() << u"--import-child"_s;
    // --import-child takes exactly one file; anything after it fails.
    QTest::newRow("import child with more") << QStringList { u"--import-child"_s, u"a.xls"_s, u"决赛"_s }
                                            << Action::Fail << QString() << u"--import-child"_s;

    QTest::newRow("export results") << QStringList { u"--export-results"_s, u"成绩.xlsx"_s } << Action::ExportResults
                                    << QString() << u"成绩.xlsx"_s;
    // An export may name a folder, and the folder may come before the option.
    QTest::newRow("export results of a folder") << QStringList { u"决赛"_s, u"--export-results"_s, u"-成绩.pdf"_s }
                                                << Action::ExportResults << u"决赛"_s << u"-成绩.pdf"_s;
    QTest::newRow("export without a file")
        << QStringList { u"--export-results"_s } << Action::Fail << QString() << u"--export-results"_s;
    // Two actions together fail, and the error names the first of them.
    QTest::newRow("export and preview") << QStringList { u"--export-results"_s, u"a.csv"_s, u"--import-preview"_s,
        u"b.xls"_s } << Action::Fail << QString()
                                        << u"--export-results"_s;
    // A rehearsal stays a RunContest request; only the rehearsal flag tells it apart.
    QTest::newRow("rehearsal") << QStringList { u"--rehearsal"_s, u"决赛"_s } << Action::RunContest << u"决赛"_s
                               << QString();
    QTest::newRow("rehearsal of the user folder")
        << QStringList { u"--user-folder"_s, u"--rehearsal"_s } << Action::RunContest << home << QString();
    // A rehearsal combined with another action fails, naming --rehearsal.
    QTest::newRow("rehearsal with an export") << QStringList { u"--rehearsal"_s, u"--export-results"_s, u"a.csv"_s }
                                              << Action::Fail << QString() << u"--rehearsal"_s;

    QTest::newRow("phone links") << QStringList { u"--phone-links"_s } << Action::PhoneLinks << QString() << QString();
    QTest::newRow("phone links of a folder")
        << QStringList { u"决赛"_s, u"--phone-links"_s } << Action::PhoneLinks << u"决赛"_s << QString();
    QTest::newRow("phone links with an export")
        << QStringList { u"--phone-links"_s, u"--export-results"_s, u"a.csv"_s } << Action::Fail << QString()
        << u"--phone-links"_s;
    QTest::newRow("phone links rehearsed") << QStringList { u"--rehearsal"_s, u"--phone-links"_s } << Action::Fail
                                           << QString() << u"--rehearsal"_s;

    QTest::newRow("--help") << QStringList { u"--help"_s } << Action::ShowHelp << QString() << QString();
    // Help wins over a folder, and the folder is dropped from the request.
    QTest::newRow("-h with a folder") << QStringList { u"比赛"_s, u"-h"_s } << Action::ShowHelp << QString()
                                      << QString();
    QTest::newRow("--version") << QStringList { u"--version"_s } << Action::ShowVersion << QString() << QString();
    QTest::newRow("-v") << QStringList { u"-v"_s } << Action::ShowVersion << QString() << QString();
    // Help wins over version whichever comes first.
    QTest::newRow("help wins over version")
        << QStringList { u"--version"_s, u"--help"_s } << Action::ShowHelp << QString() << QString();

    QTest::newRow("unknown option") << QStringList { u"--fullscreen"_s } << Action::Fail << QString()
                                    << u"--fullscreen"_s;
    QTest::newRow("unknown short option") << QStringList { u"-x"_s, u"比赛"_s } << Action::Fail << QString() << u"-x"_s;
    // An unknown option fails even after --help.
    QTest::newRow("unknown option beats --help")
        << QStringList { u"--help"_s, u"--bogus"_s } << Action::Fail << QString() << u"--bogus"_s;
    // The error names the second folder, the one that is extra.
    QTest::newRow("two folders") << QStringList { u"初赛"_s, u"决赛"_s } << Action::Fail << QString() << u"决赛"_s;
    // Here the error must name the resolved user folder, not the option.
    QTest::newRow("folder and user folder")
        << QStringList { u"初赛"_s, u"--user-folder"_s } << Action::Fail << QString() << home;
    // An empty argument is not accepted as a folder.
    QTest::newRow("empty folder name") << QStringList { QString() } << Action::Fail << QString() << QString();
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, folder);
    QFETCH(QString, detail);

    // The program's path is put first, as a real argv has it.
    const CommandLineRequest request
        = CommandLine::parse(QStringList { u"/usr/bin/quizhost"_s } + arguments, u"/home/quizmaster"_s);
    QCOMPARE(request.action, action);
    QCOMPARE(request.contestFolder, folder);
    if (action == Action::Fail) {
        // One line that says what is wrong and where to look.
        QVERIFY(!request.error.contains(u'\n'));
        QVERIFY2(request.error.contains(detail), qPrintable(request.error));
        QVERIFY2(request.error.contains(u"quizhost --help"_s), qPrintable(request.error));
    } else {
        QVERIFY(request.error.isEmpty());
        // importFile is set only for the two import actions, and exportFile only for an export;
        // every other request leaves both empty.
        QCOMPARE(
            request.importFile, action == Action::ImportPreview || action == Action::ImportChild ? detail : QString());
        QCOMPARE(request.exportFile, action == Action::ExportResults ? detail : QString());
        // The flag must match whether "--rehearsal" was given, for every request that did not
        // fail.
        QCOMPARE(request.rehearsal, arguments.contains(u"--rehearsal"_s));
    }
}

// What --help offers is what parse() accepts, in both languages.
void TestCommandLine::helpNamesEveryOption()
{
    const QString help = CommandLine::helpText();
    // The help must carry both the Chinese and the English usage heading, plus every user-facing
    // option.
    for (const QString &word : { u"用法"_s, u"Usage"_s, u"--user-folder"_s, u"--import-preview"_s,
             u"--export-results"_s, u"--phone-links"_s, u"--rehearsal"_s, u"--help"_s, u"--version"_s })
        QVERIFY2(help.contains(word), qPrintable(word));
    // --import-child is passed by the program to its own child process, so the help keeps it out.
    QVERIFY(!help.contains(u"--import-child"_s)); // the program's own, not the user's
    QVERIFY(help.endsWith(u'\n'));
    // The version text begins with the program's name and a space.
    QVERIFY(CommandLine::versionText().startsWith(u"quizhost "_s));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
