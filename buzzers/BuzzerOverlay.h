#pragma once

#include "BuzzerBoard.h"

class DesignLayout;
class QLabel;
class QWidget;

// The round on the contest screen, over the question card's top right
// corner: the winner large, the later presses with their gaps, the false
// starts; and along the bottom, what does not work with the buzzers. Plain
// labels, so assistive technology reads every text.
class BuzzerOverlay final
{
public:
    BuzzerOverlay(QWidget *window, DesignLayout &design);
    void show(const BuzzerView &view);

private:
    void showText(QLabel *label, const QString &text);

    DesignLayout &m_design;
    QLabel *m_winner = nullptr;
    QLabel *m_order = nullptr;
    QLabel *m_falseStarts = nullptr;
    QLabel *m_status = nullptr;
};
