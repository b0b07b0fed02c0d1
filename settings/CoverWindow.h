#pragma once

#include "DesignLayout.h"

#include <QDialog>
#include <QImage>
#include <QPixmap>

class TransparentLabel;

// The cover screen: "screen.jpg" over the whole screen that shows the
// contest screen, read afresh at every opening, with the reminder "ESC返回"
// in its corner. Stretched to the screen; with "fit" on, as the contest
// screen itself, scaled whole in its own proportions and centred, each line
// of the margins taking the colour of the picture's edge beside it. Borderless; Esc closes it, and so do "b" and "."
// (the blank-screen key of a presentation clicker, which also opens it).
class CoverWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CoverWindow)
public:
    // Owned by the contest screen, and covering the screen it is on.
    explicit CoverWindow(QWidget *contestScreen);

    bool hasPicture() const { return !m_picture.isNull(); }

    // Where a picture of this size lands in the area: all of it stretched,
    // or the largest rectangle of its proportions, centred.
    static QRect pictureArea(const QSize &picture, const QRect &area, bool keepProportions);
    // What the screen shows at a point of the margin: the picture's edge
    // pixel nearest to it.
    static QColor marginColour(const QImage &picture, const QRect &pictureArea, const QPoint &point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QImage m_picture;
    bool m_keepProportions = false;
    QPixmap m_scaled; // m_picture at the window's size, made when first drawn at it
    TransparentLabel *m_reminder = nullptr; // 透明标签1
    // Nothing in it is scaled: the reminder keeps its corner on any screen.
    DesignLayout m_design;
};
