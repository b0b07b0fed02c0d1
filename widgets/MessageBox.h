#pragma once

#include <QString>

#include <functional>

class QWidget;

// The program's modal message box: one OK button. show() waits until it is
// dismissed; open() returns at once and says when it is. Tests install a
// handler that records the message instead of showing it.
namespace MessageBox {

void show(QWidget *parent, const QString &title, const QString &text);
// The same box for good news: an information sign instead of a warning.
void inform(QWidget *parent, const QString &title, const QString &text);
// The same warning box, without waiting: input to the windows stays blocked
// while it is up, and answered runs once, when it is dismissed or when it goes
// with the window it opened over.
void open(QWidget *parent, const QString &title, const QString &text, std::function<void()> answered);

// A question with 是 and 否, 否 chosen unless changed: whether 是 was clicked.
bool ask(QWidget *parent, const QString &title, const QString &text);

using Handler = std::function<void(const QString &title, const QString &text)>;
// Replaces the real box until called again with an empty handler; a question
// is answered as setAnswerForTesting last said (否 after each new handler).
void setHandlerForTesting(Handler handler);
void setAnswerForTesting(bool yes);

} // namespace MessageBox
