#pragma once

#include <QString>

#include <array>

// What the contest screen shows; the window paints exactly this.
struct ContestScreenState
{
    QString typeLine; // 透明标签7
    QString countLine; // 透明标签6
    QString questionText; // 透明标签2
    bool questionVisible = true;
    QString answerText; // 透明标签5
    bool answerTextVisible = false;
    bool answerCardVisible = false; // 答案背景
    std::array<bool, 3> badgeVisible {}; // 分值按钮1..3
    QString countdownText = QStringLiteral("0"); // 透明标签3
    int countdownInterval = 0; // 时钟1: 0 stopped, 1000 running
    // The countdown runs its last five seconds: the plate warns the hall.
    bool lastSeconds = false;
    // The countdown ran out: "时间到" beside the plate until the next draw or choice.
    bool timeUp = false;
    // The type the quiz master chose, however he chose it: its button stays lit.
    QString chosenType;
    // Why the hotkeys work only while a window of the program has the focus; empty when they work everywhere.
    QString hotkeyNotice;

    bool operator==(const ContestScreenState &) const = default;
};
