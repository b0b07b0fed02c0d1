#include "ChartGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ChartGeometry {

namespace {

// Truncates toward zero; values beyond the int range (absurd scores) stop at its ends
// instead of overflowing.
int toPixels(double value)
{
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    if (value <= lowest)
        return std::numeric_limits<int>::min();
    if (value >= highest)
        return std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(value));
}

double exactBarHeight(int score, int maxScore)
{
    if (maxScore == 0)
        return 0.0;
    const double height = std::trunc(double(score) * fullBarHeight / double(maxScore));
    // Far past either edge of the window a bar looks the same however long it
    // is; stopping there keeps every position one the window system can hold.
    return std::clamp(height, -double(longestBar), double(longestBar));
}

} // namespace

int spacingFor(int teamCount)
{
    const double free = double(windowWidth) - double(slotWidth) * teamCount;
    return toPixels(std::floor(free / (double(teamCount) + 1.0)));
}

int slotLeft(int slot, int spacing)
{
    return toPixels(double(slot) * spacing + double(slotWidth) * (slot - 1));
}

int barHeight(int score, int maxScore)
{
    return toPixels(exactBarHeight(score, maxScore));
}

int barTop(int score, int maxScore)
{
    return toPixels(baseline - exactBarHeight(score, maxScore));
}

int scoreLabelTop(int score, int maxScore)
{
    return toPixels(baseline - exactBarHeight(score, maxScore) - scoreLift);
}

} // namespace ChartGeometry
