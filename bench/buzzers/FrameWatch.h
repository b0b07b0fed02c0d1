#pragma once

#include <QApplication>
#include <QPointer>

#include <functional>

class QWidget;

// The application with an eye on one widget's frames. Qt paints a window's
// widgets and hands the backing store to X in one pass, run by one event (an
// update request or an expose); when the outermost event in which the watched
// widget painted returns, that frame has been handed to X. Events of other
// threads are no part of a frame: QApplication::notify sees them too.
class FrameWatch final : public QApplication
{
public:
    using Shown = std::function<void(double steadyMs)>;
    using QApplication::QApplication;

    // Tells the next frame in which `widget` paints while `ready` holds; once.
    void watch(QWidget *widget, std::function<bool()> ready, Shown shown);
    void cancel();
    bool isWatching() const { return bool(m_shown); }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    QPointer<QWidget> m_widget;
    std::function<bool()> m_ready;
    Shown m_shown;
    int m_depth = 0;
    bool m_painted = false;
};
