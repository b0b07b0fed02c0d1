#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs while the next modal window is open, from inside its event loop:
// call it just before what opens the window.
inline void whileModal(const std::function<void(QWidget *modal)> &check)
{
    QTimer::singleShot(0, qApp, [check] { check(QApplication::activeModalWidget()); });
}
