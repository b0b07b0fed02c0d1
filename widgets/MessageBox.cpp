#include "MessageBox.h"

#include "PixelFont.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
MessageBox::Handler &testHandler()
{
    static MessageBox::Handler handler;
    return handler;
}

bool &testAnswer()
{
    static bool yes = false;
    return yes;
}

// Over whatever modal window blocks the parent (a hotkey may fire while the
// scoreboard is open), never hidden behind it. A window-modal one (the cover or
// the scoreboard over the contest screen) blocks only its own window: a box
// of the host window stays over the host window.
QWidget *ownerFor(QWidget *parent)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !parent)
        return modal ? modal : parent;
    const QWidget *blocked = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
    if (modal->windowModality() == Qt::WindowModal && blocked && blocked != parent->window())
        return parent;
    return modal;
}

void prepareBox(QMessageBox &box)
{
    const std::pair<QMessageBox::StandardButton, QString> words[]
        = { { QMessageBox::Ok, u"确定"_s }, { QMessageBox::Yes, u"是"_s }, { QMessageBox::No, u"否"_s } };
    for (const auto &[which, text] : words) {
        if (QAbstractButton *button = box.button(which))
            button->setText(text);
    }
    // A hotkey can raise a message while another program is in front: the box
    // must come up over everything, where the quiz master sees it.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Readable from the back of the hall when it appears on the projected screen.
    box.setFont(pixelFont(box.font().family(), 22));
}

void showBox(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text)
{
    if (testHandler()) {
        testHandler()(title, text);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, ownerFor(parent));
    prepareBox(box);
    box.exec();
}

} // namespace

void MessageBox::show(QWidget *parent, const QString &title, const QString &text)
{
    showBox(QMessageBox::Warning, parent, title, text);
}

void MessageBox::inform(QWidget *parent, const QString &title, const QString &text)
{
    showBox(QMessageBox::Information, parent, title, text);
}

void MessageBox::open(QWidget *parent, const QString &title, const QString &text, std::function<void()> answered)
{
    if (testHandler()) {
        testHandler()(title, text);
        if (answered)
            answered();
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, ownerFor(parent));
    prepareBox(*box);
    // Blocks the same windows as a box that waits.
    box->setWindowModality(Qt::ApplicationModal);
    // Answered once: when dismissed, or when the box goes with its owner (扫码加入
    // closed by its key while the box is up) and so is never dismissed. The flag
    // lives as long as either connection.
    auto once = [done = std::make_shared<bool>(false), answered = std::move(answered)] {
        if (std::exchange(*done, true))
            return;
        if (answered)
            answered();
    };
    QObject::connect(box, &QDialog::finished, box, [box, once] {
        box->deleteLater();
        once();
    });
    // Later, from the event loop: not in the middle of the owner's destruction.
    QObject::connect(box, &QObject::destroyed, qApp, once, Qt::QueuedConnection);
    box->show();
}

bool MessageBox::ask(QWidget *parent, const QString &title, const QString &text)
{
    if (testHandler()) {
        testHandler()(title, text);
        return testAnswer();
    }
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, ownerFor(parent));
    box.setDefaultButton(QMessageBox::No);
    prepareBox(box);
    return box.exec() == QMessageBox::Yes;
}

void MessageBox::setHandlerForTesting(Handler handler)
{
    testHandler() = std::move(handler);
    testAnswer() = false;
}

void MessageBox::setAnswerForTesting(bool yes)
{
    testAnswer() = yes;
}
