#pragma once

#include <QMetaType>

// A command from the quiz master's phone. The program runs it through the
// same contest commands as the hotkeys and the host window's buttons.
struct RemoteCommand
{
    enum class Kind {
        TypeCompulsory, // 必答题
        TypeBuzzer, // 抢答题
        TypeRisk, // 风险题, then RiskValue
        RiskValue, // value: 10, 20 or 30
        Draw, // 随机出题
        StartCountdown, // 计时
        ToggleAnswer, // 显隐答案
        CoverScreen, // 封面
        ArmBuzzers, // 开始抢答 without the countdown
        AddQuestionValue, // team: + the question's value
        DeductQuestionValue, // team: − the question's value
    };

    Kind kind = Kind::Draw;
    int team = -1; // roster slot from 0, for the score commands
    int value = 0; // for RiskValue

    bool operator==(const RemoteCommand &) const = default;
};

Q_DECLARE_METATYPE(RemoteCommand)
