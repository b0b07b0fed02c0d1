#pragma once

#include <QString>

#include <functional>

class QWidget;

// The program's modal message box: one OK button, waits until dismissed.
// Tests install a handler that records the message instead of blocking.
namespace MessageBox {

void show(QWidget *parent, const QString &title, const QString &text);
// The same box for good news: an information sign instead of a warning.
void inform(QWidget *parent, const QString &title, const QString &text);

using Handler = std::function<void(const QString &title, const QString &text)>;
// Replaces the real box until called again with an empty handler.
void setHandlerForTesting(Handler handler);

} // namespace MessageBox
