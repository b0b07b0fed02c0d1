#pragma once

#include <QLabel>

// The red "彩排" plate in a window's top right corner: this run works on a
// throw-away copy. It stands over the window's own controls, follows the
// window's size and its own font, and lets clicks through.
class RehearsalMark final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RehearsalMark)
public:
    explicit RehearsalMark(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void followCorner();
};
