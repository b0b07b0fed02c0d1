/*
 * Makes a red label with white text and keeps it in its window's top right corner. It places
 * itself again whenever the window is resized or gains a child, and when its own font changes.
 */
#include "RehearsalMark.h"

#include <QEvent>

using namespace Qt::StringLiterals;

namespace {
constexpr int cornerGap = 6;
}

RehearsalMark::RehearsalMark(QWidget *window)
    : QLabel(u"彩排"_s, window)
{
    setObjectName(u"彩排标记"_s);
    setAccessibleName(text());
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xc8, 0x10, 0x1e));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    window->installEventFilter(this);
    followCorner();
    show();
}

bool RehearsalMark::eventFilter(QObject *watched, QEvent *event)
{
    // A newly added child could be stacked above the mark, so followCorner raises the mark again;
    // a resize moves the corner.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        followCorner();
    return QLabel::eventFilter(watched, event);
}

void RehearsalMark::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        followCorner();
}

void RehearsalMark::followCorner()
{
    const QFontMetrics metrics(font());
    // The width is the text plus one line height, and the height is one and a half lines: a
    // 14-pixel line with 28-pixel text gives 42 × 21.
    const QSize size(metrics.horizontalAdvance(text()) + metrics.height(), metrics.height() * 3 / 2);
    setGeometry(parentWidget()->width() - size.width() - cornerGap, cornerGap, size.width(), size.height());
    raise();
}
