// quizhost --import-preview FILE, as a quiz master or a script runs it: no
// window, no display needed.
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class TestImportPreviewCli : public QObject
{
    Q_OBJECT

private slots:
    void printsTheGrid();
    void unreadableFileFails();

private:
    static QProcess *run(const QString &file);
};

// Removes DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM from a copy of the system environment, so a
// run that reached for a window system would fail. The function waits up to 30 s. The caller owns
// the returned process; both tests wrap it in a unique_ptr.
QProcess *TestImportPreviewCli::run(const QString &file)
{
    auto *process = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : { u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s })
        env.remove(name);
    process->setProcessEnvironment(env);
    process->start(QStringLiteral(QUIZHOST_PROGRAM), { u"--import-preview"_s, file });
    process->waitForFinished(30'000);
    return process;
}

void TestImportPreviewCli::printsTheGrid()
{
    std::unique_ptr<QProcess> process(run(QStringLiteral(QUIZHOST_FIXTURES "/multiline.ods")));
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process->exitCode(), 0);
    // Tab-separated titles, then one line per question. The cell's line break is written as a
    // backslash and n, and the output ends with a line break.
    QCOMPARE(QString::fromUtf8(process->readAllStandardOutput()),
        u"题号\t题型\t题目\t答案\t限时\t分值\t是否抽过\n1\t必答题\t第一行\\n第二行\t他说：\"你好，世界\"\t30\t10\t0\n"_s);
}

void TestImportPreviewCli::unreadableFileFails()
{
    const QString path = QStringLiteral(QUIZHOST_FIXTURES "/refuse_missing_sheet.xlsx");
    std::unique_ptr<QProcess> process(run(path));
    // Failure is exit code 1 with nothing on stdout. The message goes to stderr and names the path
    // exactly as it was passed.
    QCOMPARE(process->exitCode(), 1);
    QCOMPARE(process->readAllStandardOutput(), QByteArray());
    const QString error = QString::fromUtf8(process->readAllStandardError());
    QVERIFY2(error.startsWith(u"无法导入文件“"_s + path + u"”："_s), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestImportPreviewCli)
#include "tst_importpreview_cli.moc"
