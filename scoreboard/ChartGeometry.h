#pragma once

// The fixed measures of the score chart and the arithmetic that places it.
// Everything is computed in double precision; positions and sizes are
// truncated toward zero, the spacing is rounded down.
namespace ChartGeometry {

inline constexpr int windowWidth = 1024;
inline constexpr int slotWidth = 57; // bar and both labels
inline constexpr int fullBarHeight = 400; // bar of a score equal to the scale
// Bars stop at this length either way: its top (or its label) then lies far
// outside the 768-pixel window already.
inline constexpr int longestBar = 10 * fullBarHeight;
inline constexpr int baseline = 553; // foot of every bar
inline constexpr int scoreLift = 40; // score label top above the bar top
inline constexpr int scoreHeight = 32;
inline constexpr int buttonTop = 556;
inline constexpr int buttonWidth = 25;
inline constexpr int buttonHeight = 20;
inline constexpr int minusOffset = 32; // "-" button left, from the "+" button left
inline constexpr int nameTop = 579;
inline constexpr int nameHeight = 176;

// Gap before the first bar and between bars for this many bars.
int spacingFor(int teamCount);
// Left edge of slot k (1-based).
int slotLeft(int slot, int spacing);
// score x 400 / maxScore; 0 for every score when maxScore is 0. Negative
// scores give negative heights, scores above the scale taller bars, up to
// longestBar either way.
int barHeight(int score, int maxScore);
int barTop(int score, int maxScore);
int scoreLabelTop(int score, int maxScore);

} // namespace ChartGeometry
