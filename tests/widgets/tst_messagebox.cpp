// The program's message box, the real one: a box opened without waiting says
// once that it is done, also when the window it opened over goes first.

#include "MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QMessageBox *openBox()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Until the deleted boxes are gone and what they queued has run.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

class TestMessageBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openBoxIsAnsweredOnce_data();
    void openBoxIsAnsweredOnce();
    void questionIsYesOnlyWhenClicked();
};

void TestMessageBox::openBoxIsAnsweredOnce_data()
{
    QTest::addColumn<bool>("dismissed"); // OK clicked; else the window under it closes and goes
    QTest::newRow("OK clicked") << true;
    QTest::newRow("the window it opened over closed and gone") << false;
}

// A screen over the hall (扫码加入) is window-modal: the box opens over it,
// and the screen can be closed by its key while the box is up.
void TestMessageBox::openBoxIsAnsweredOnce()
{
    QFETCH(bool, dismissed);

    QWidget hall;
    hall.show();
    QPointer<QDialog> over = new QDialog(&hall);
    over->setWindowModality(Qt::WindowModal);
    over->show();

    int answered = 0;
    MessageBox::open(&hall, u"错误"_s, u"无未抽过的该类型题，请添加！"_s, [&answered] { ++answered; });
    QMessageBox *box = openBox();
    QVERIFY(box);
    QCOMPARE(box->parentWidget(), over.data());
    QCOMPARE(answered, 0);

    if (dismissed) {
        box->button(QMessageBox::Ok)->click();
    } else {
        over->reject();
        delete over.data();
    }
    settle();
    QCOMPARE(answered, 1);
    QVERIFY(!openBox());

    delete over.data();
    settle();
    QCOMPARE(answered, 1);
}

// 否 is the default: Enter keeps things as they are.
void TestMessageBox::questionIsYesOnlyWhenClicked()
{
    QWidget window;
    window.show();
    QStringList words;
    const auto answerWith = [&words](bool yes) {
        QTimer::singleShot(0, qApp, [&words, yes] {
            QMessageBox *box = openBox();
            if (!box)
                return;
            words = { box->button(QMessageBox::Yes)->text(), box->button(QMessageBox::No)->text() };
            if (yes)
                box->button(QMessageBox::Yes)->click();
            else
                QTest::keyClick(box, Qt::Key_Return);
        });
    };
    answerWith(false);
    QVERIFY(!MessageBox::ask(&window, u"换新二维码"_s, u"确定要换吗？"_s));
    QCOMPARE(words, (QStringList { u"是"_s, u"否"_s }));
    answerWith(true);
    QVERIFY(MessageBox::ask(&window, u"换新二维码"_s, u"确定要换吗？"_s));
}

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
