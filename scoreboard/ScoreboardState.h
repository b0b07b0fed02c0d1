#pragma once

#include <QString>

#include <array>

// What the scoreboard shows: the first ten teams of the scores, and the
// chart's spacing and full-height score. Slot k (1..10) is index k - 1.
struct ScoreboardState
{
    std::array<int, 10> scores {};
    std::array<QString, 10> contestantNames;
    int teamCount = 0;
    int spacing = 0;
    int maxScore = 0;
};
