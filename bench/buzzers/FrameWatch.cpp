/*
 * watch stores the widget, the condition and the callback. notify marks a paint of that widget
 * while the condition holds, tracks nesting in m_depth, and calls the callback with the steady
 * time once the outermost event returns.
 */
#include "FrameWatch.h"

#include "BenchSupport.h"

#include <QEvent>
#include <QThread>
#include <QWidget>

#include <utility>

void FrameWatch::watch(QWidget *widget, std::function<bool()> ready, Shown shown)
{
    m_widget = widget;
    m_ready = std::move(ready);
    m_shown = std::move(shown);
    m_painted = false;
}

void FrameWatch::cancel()
{
    m_shown = {};
    m_ready = {};
    m_painted = false;
}

bool FrameWatch::notify(QObject *receiver, QEvent *event)
{
    // Other threads' events (the key presser's burst) are no part of a frame.
    if (QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    if (m_shown && event->type() == QEvent::Paint && receiver == m_widget && m_ready())
        m_painted = true;
    ++m_depth;
    const bool handled = QApplication::notify(receiver, event);
    if (--m_depth == 0 && m_painted) {
        const double now = steadyMs();
        // Taken before cancel so the callback survives it, and so a watch set from inside the
        // callback is not wiped.
        const Shown shown = std::exchange(m_shown, {});
        cancel();
        shown(now);
    }
    return handled;
}
