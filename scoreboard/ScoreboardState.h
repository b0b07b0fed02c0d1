#pragma once

#include <QString>

#include <array>

// The scoreboard's state for the whole run: created at program start,
// outliving every scoreboard window. Slot k (1..10) is index k - 1.
struct ScoreboardState
{
    std::array<int, 10> scores {};
    std::array<QString, 10> contestantNames;
    int teamCount = 0;
    int spacing = 0;
    int maxScore = 0;
};
