#include "QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every text a quiz master reads in the window: labels and buttons that show.
QStringList shownTexts(QWidget &window)
{
    QStringList texts;
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    }
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        if (button->isVisible() && !button->text().isEmpty())
            texts << button->text();
    }
    return texts;
}

} // namespace

// Qt's own dialogs speak Chinese once the program has loaded Qt's translations.
class TestQtTranslations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fileDialogSpeaksChinese_data();
    void fileDialogSpeaksChinese();
    void messageBoxButtonsSpeakChinese();
};

void TestQtTranslations::initTestCase()
{
    QVERIFY(QtTranslations::installChinese());
}

void TestQtTranslations::fileDialogSpeaksChinese_data()
{
    QTest::addColumn<bool>("saving"); // 导出成绩 saves; 导入 and the pictures open
    QTest::addColumn<QString>("accept");
    QTest::newRow("save") << true << u"保存"_s;
    QTest::newRow("open") << false << u"打开"_s;
}

// Our dialogs are Qt's own (not the desktop's): "Look in", "File name",
// "Save" and "Cancel" must not show.
void TestQtTranslations::fileDialogSpeaksChinese()
{
    QFETCH(bool, saving);
    QFETCH(QString, accept);
    QFileDialog dialog(nullptr, u"导出成绩"_s, QDir::tempPath(), u"Excel 工作簿 (*.xlsx)"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    const QString acceptText = buttons->button(saving ? QDialogButtonBox::Save : QDialogButtonBox::Open)->text();
    QVERIFY2(acceptText.startsWith(accept), qPrintable(acceptText));
    QVERIFY(buttons->button(QDialogButtonBox::Cancel)->text().startsWith(u"取消"_s));
    const QStringList texts = shownTexts(dialog);
    QVERIFY2(!texts.filter(QRegularExpression(u"^[^:：]*(查找|位置)"_s)).isEmpty(), qPrintable(texts.join(u'|')));
    // No English word of three letters or more, apart from the filter's name.
    const QRegularExpression english(u"[A-Za-z]{3,}"_s);
    for (const QString &text : texts)
        QVERIFY2(!text.contains(english) || text.contains(u"Excel"_s), qPrintable(texts.join(u'|')));
}

void TestQtTranslations::messageBoxButtonsSpeakChinese()
{
    QMessageBox box(QMessageBox::Question, u"提示"_s, u"替换原有的文件吗？"_s,
        QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY2(
        box.button(QMessageBox::Ok)->text().startsWith(u"确定"_s), qPrintable(box.button(QMessageBox::Ok)->text()));
    QVERIFY(box.button(QMessageBox::Cancel)->text().startsWith(u"取消"_s));
    QVERIFY2(
        box.button(QMessageBox::Yes)->text().startsWith(u"是"_s), qPrintable(box.button(QMessageBox::Yes)->text()));
    QVERIFY(box.button(QMessageBox::No)->text().startsWith(u"否"_s));
}

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
