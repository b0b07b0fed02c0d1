#pragma once

#include "BuzzerBoard.h"

class DesignLayout;
class QLabel;
class QWidget;

// The round on the contest screen, between the title strip and the
// question's first line, where the question never goes: the winner large
// on the right, the later presses with their gaps and the false starts in
// one line under the type line; and along the bottom, what does not work
// with the buzzers. Plain labels, so assistive technology reads every text.
class BuzzerOverlay final
{
public:
    BuzzerOverlay(QWidget *window, DesignLayout &design);
    void show(const BuzzerView &view);
    // The answer card's ribbon takes the card's top right corner: the winner
    // keeps above it while the answer is up.
    void setAnswerShown(bool shown);

private:
    void placeWinner();
    void placeLists();
    void placeList(QLabel *label, const QRect &place, const QString &line);
    void showText(QLabel *label, const QString &text);

    DesignLayout &m_design;
    QLabel *m_winner = nullptr;
    QLabel *m_order = nullptr;
    QLabel *m_falseStarts = nullptr;
    QLabel *m_status = nullptr;
    BuzzerView m_view;
    bool m_answerShown = false;
};
