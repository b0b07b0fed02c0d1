#pragma once

#include <QRect>
#include <QString>

#include <array>

// Where the five controls of one slot go and what they say. A bar with a
// negative height (a score below zero) has height 0 here: it is not drawn,
// while its score label stays where the formula puts it.
struct SlotLayout
{
    bool shown = false; // occupied slot: show all five controls
    QRect bar;
    QRect nameLabel;
    QRect scoreLabel;
    QRect plusButton;
    QRect minusButton;
    QString name;
    QString score;
};

// The whole chart, slot k at index k - 1. The window applies it by setting
// every geometry and text and showing the shown slots; it never hides a control.
struct ChartLayout
{
    std::array<SlotLayout, 10> bySlot;
};
