#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {
MessageBox::Handler &testHandler()
{
    static MessageBox::Handler handler;
    return handler;
}
} // namespace

void MessageBox::show(QWidget *parent, const QString &title, const QString &text)
{
    if (testHandler()) {
        testHandler()(title, text);
        return;
    }
    // Over whatever modal window is up (a hotkey may fire while the scoreboard
    // is open), never hidden behind it.
    QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : parent;
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, owner);
    // Readable from the back of the hall when it appears on the projected screen.
    QFont font = box.font();
    font.setPixelSize(22);
    box.setFont(font);
    box.exec();
}

void MessageBox::setHandlerForTesting(Handler handler)
{
    testHandler() = std::move(handler);
}
