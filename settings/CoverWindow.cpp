#include "CoverWindow.h"

#include "Pictures.h"
#include "ScreenPlacement.h"
#include "ScreenSettings.h"
#include "TextColour.h"
#include "TransparentLabel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

// Behind a missing picture: dark, as a projector shows nothing, with the reminder readable on it.
const QColor emptyBackground(0x20, 0x20, 0x24);
const QColor reminderOnEmpty(0xc8, 0xc8, 0xc8);

} // namespace

CoverWindow::CoverWindow(QWidget *contestScreen)
    : QDialog(contestScreen, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(u"CoverWindow"_s);
    setAccessibleName(u"全屏封面"_s);
    // Nothing else may draw the background: the picture covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_picture = QImage::fromData(loadPicture(u"screen.jpg"_s));

    m_reminder = new TransparentLabel(this);
    m_reminder->setObjectName(u"透明标签1"_s);
    m_reminder->setGeometry(8, 3, 48, 24);
    m_reminder->setText(u"ESC返回"_s);
    setTextColour(m_reminder, hasPicture() ? QColor(Qt::black) : reminderOnEmpty);

    // No window manager may be there to maximise it: the window takes the screen's place itself.
    setGeometry(screenArea(contestScreen));
    // A projector plugged in or out while the cover shows: it follows the
    // contest screen to the screen the settings name, or the primary one.
    new ScreenPlacement(this, m_design, true, readScreenSettings().screen);
}

QRect CoverWindow::screenArea(const QWidget *contestScreen)
{
    const QScreen *screen = contestScreen ? contestScreen->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

void CoverWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_picture.isNull()) {
        painter.fillRect(rect(), emptyBackground);
        return;
    }
    // Stretched in both directions, scaled once per size.
    const qreal ratio = devicePixelRatio();
    if (m_scaled.isNull() || m_scaled.deviceIndependentSize() != QSizeF(size())) {
        m_scaled
            = QPixmap::fromImage(m_picture.scaled(size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(ratio);
    }
    painter.drawPixmap(rect(), m_scaled);
}

void CoverWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // F5 is a system-wide key: the cover may open while another program has
    // the focus, and Esc must still reach it.
    raise();
    activateWindow();
}

void CoverWindow::keyPressEvent(QKeyEvent *event)
{
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (plain && (event->key() == Qt::Key_B || event->key() == Qt::Key_Period)) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}
