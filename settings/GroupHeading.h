#pragma once

#include <QLabel>

// The heading of a group box, laid across the box's top edge: green, bold
// italic, 20 pixels high. Its words are drawn on the window's colour, so the
// frame line breaks behind them; the rest of the label stays transparent.
class GroupHeading final : public QLabel
{
    Q_OBJECT
public:
    GroupHeading(const QString &text, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
