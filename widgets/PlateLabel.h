#pragma once

#include <QColor>
#include <QLabel>

// A label on a plate of one colour, its corners rounded by `cornerRadius`
// pixels, in a text colour of its own. Drawn by itself: a style sheet would
// give the same look but costs each window a style of its own to make.
class PlateLabel final : public QLabel
{
    Q_OBJECT
public:
    PlateLabel(const QColor &plate, const QColor &text, int cornerRadius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_plate;
    int m_cornerRadius;
};
