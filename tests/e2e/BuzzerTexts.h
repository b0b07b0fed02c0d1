#pragma once

class QWidget;

// For the probes that run the contest screen: prints every text of the
// buzzers' overlay and of the countdown on it whenever one changes, as
// "<objectName> <text>" with line breaks as "|" (an empty text while hidden),
// checked every 20 ms for as long as the window lives; then prints "ready".
void printBuzzerTexts(QWidget &contestScreen);
