#include "CoverWindow.h"

#include "Pictures.h"
#include "ScreenPlacement.h"
#include "ScreenSettings.h"
#include "TextColour.h"
#include "TransparentLabel.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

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
    const ScreenSettings where = readScreenSettings();
    m_keepProportions = where.fill;

    m_reminder = new TransparentLabel(this);
    m_reminder->setObjectName(u"透明标签1"_s);
    m_reminder->setGeometry(8, 3, 48, 24);
    m_reminder->setText(u"ESC返回"_s);
    setTextColour(m_reminder, hasPicture() ? QColor(Qt::black) : reminderOnEmpty);

    // A projector plugged in or out while the cover shows: it follows the
    // contest screen to the screen the settings name, or the primary one.
    ScreenPlacement::fillContestScreen(this, contestScreen, m_design, where.screen);
}

QRect CoverWindow::pictureArea(const QSize &picture, const QRect &area, bool keepProportions)
{
    if (!keepProportions || picture.isEmpty())
        return area;
    const QSize scaled = picture.scaled(area.size(), Qt::KeepAspectRatio);
    return { area.x() + (area.width() - scaled.width()) / 2, area.y() + (area.height() - scaled.height()) / 2,
        scaled.width(), scaled.height() };
}

QColor CoverWindow::marginColour(const QImage &picture, const QRect &pictureArea, const QPoint &point)
{
    if (picture.isNull() || pictureArea.isEmpty())
        return emptyBackground;
    const int x = int(qreal(point.x() - pictureArea.x()) * picture.width() / pictureArea.width());
    const int y = int(qreal(point.y() - pictureArea.y()) * picture.height() / pictureArea.height());
    return picture.pixelColor(std::clamp(x, 0, picture.width() - 1), std::clamp(y, 0, picture.height() - 1));
}

void CoverWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_picture.isNull()) {
        painter.fillRect(rect(), emptyBackground);
        return;
    }
    // Scaled once per size.
    const QRect target = pictureArea(m_picture.size(), rect(), m_keepProportions);
    const qreal ratio = devicePixelRatio();
    if (m_scaled.isNull() || m_scaled.deviceIndependentSize() != QSizeF(target.size())) {
        m_scaled = QPixmap::fromImage(
            m_picture.scaled(target.size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(ratio);
        // The reminder stays readable on a dark margin.
        if (!target.contains(m_reminder->geometry())) {
            const QColor beneath = marginColour(m_picture, target, m_reminder->geometry().center());
            setTextColour(m_reminder, beneath.lightness() < 128 ? reminderOnEmpty : QColor(Qt::black));
        }
    }
    // The margins: the picture's first and last column (or row) drawn out to the screen's edges.
    const qreal w = m_scaled.width();
    const qreal h = m_scaled.height();
    if (target.width() < width()) {
        painter.drawPixmap(QRectF(0, 0, target.left(), height()), m_scaled, QRectF(0, 0, 1, h));
        painter.drawPixmap(
            QRectF(target.right() + 1, 0, width() - target.right() - 1, height()), m_scaled, QRectF(w - 1, 0, 1, h));
    } else if (target.height() < height()) {
        painter.drawPixmap(QRectF(0, 0, width(), target.top()), m_scaled, QRectF(0, 0, w, 1));
        painter.drawPixmap(
            QRectF(0, target.bottom() + 1, width(), height() - target.bottom() - 1), m_scaled, QRectF(0, h - 1, w, 1));
    }
    painter.drawPixmap(target, m_scaled);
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
