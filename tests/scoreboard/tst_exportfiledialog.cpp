#include "ExportFileDialog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The 导出成绩 dialog asks before anything at the chosen name is replaced,
// a link that leads nowhere as well as a file, and stays open on "no".
class TestExportFileDialog final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void asksBeforeReplacing_data();
    void asksBeforeReplacing();
};

void TestExportFileDialog::asksBeforeReplacing_data()
{
    QTest::addColumn<QString>("there"); // what is at 成绩.csv
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("asked"); // part of the question; empty: none asked
    QTest::addColumn<bool>("accepted");
    QTest::newRow("nothing") << u"nothing"_s << false << QString() << true;
    QTest::newRow("a file, keep it") << u"file"_s << false << u"已存在"_s << false;
    QTest::newRow("a file, replace it") << u"file"_s << true << u"已存在"_s << true;
    QTest::newRow("a link that leads nowhere, keep it") << u"dangling"_s << false << u"是一个链接"_s << false;
    QTest::newRow("a link that leads nowhere, replace it") << u"dangling"_s << true << u"指向的文件不会改变"_s << true;
}

void TestExportFileDialog::asksBeforeReplacing()
{
    QFETCH(QString, there);
    QFETCH(bool, answer);
    QFETCH(QString, asked);
    QFETCH(bool, accepted);
    QTemporaryDir folder;
    const QString name = folder.filePath(u"成绩.csv"_s);
    if (there == u"file"_s) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (there == u"dangling"_s) {
        QVERIFY(QFile::link(folder.filePath(u"不在了.csv"_s), name));
    }

    ExportFileDialog dialog(nullptr, folder.filePath(u"成绩 2026-12-13 1800"_s));
    QStringList questions;
    dialog.setConfirmForTesting([&questions, answer](const QString &question) {
        questions.append(question);
        return answer;
    });
    dialog.selectFile(name); // before the name field takes the focus, which keeps what it holds
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.accept();

    QCOMPARE(questions.size(), asked.isEmpty() ? 0 : 1);
    if (!asked.isEmpty())
        QVERIFY2(questions.first().contains(asked), qPrintable(questions.first()));
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
    QCOMPARE(dialog.selectedFiles(), QStringList { name });
}

QTEST_MAIN(TestExportFileDialog)
#include "tst_exportfiledialog.moc"
