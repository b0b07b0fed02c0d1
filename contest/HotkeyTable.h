#pragma once

#include <QKeyCombination>

#include <array>
#include <optional>

enum class ContestCommand {
    RiskValue10,
    RiskValue20,
    RiskValue30,
    Draw,
    CoverScreen,
    ToggleAnswer,
    TypeCompulsory,
    TypeBuzzer,
    TypeRisk,
    StartCountdown,
};

// One system-wide combination and the contest command it runs.
struct HotkeyRow
{
    QKeyCombination keys;
    ContestCommand command;
    const char16_t *words; // what the command does, as its button says it
};

// The ten combinations, in the order they are taken at start.
inline constexpr std::array<HotkeyRow, 10> hotkeyTable { {
    { Qt::CTRL | Qt::Key_1, ContestCommand::RiskValue10, u"10分" },
    { Qt::CTRL | Qt::Key_2, ContestCommand::RiskValue20, u"20分" },
    { Qt::CTRL | Qt::Key_3, ContestCommand::RiskValue30, u"30分" },
    { Qt::CTRL | Qt::Key_C, ContestCommand::Draw, u"随机出题" },
    { QKeyCombination(Qt::Key_F5), ContestCommand::CoverScreen, u"全屏封面" },
    { Qt::CTRL | Qt::Key_V, ContestCommand::ToggleAnswer, u"显隐答案" },
    { QKeyCombination(Qt::Key_F1), ContestCommand::TypeCompulsory, u"必答题" },
    { QKeyCombination(Qt::Key_F2), ContestCommand::TypeBuzzer, u"抢答题" },
    { QKeyCombination(Qt::Key_F3), ContestCommand::TypeRisk, u"风险题" },
    { Qt::CTRL | Qt::Key_X, ContestCommand::StartCountdown, u"计时" },
} };

// The row of a command, and the command of a combination (none for a combination not in the table).
constexpr const HotkeyRow &hotkeyRow(ContestCommand command)
{
    for (const HotkeyRow &row : hotkeyTable) {
        if (row.command == command)
            return row;
    }
    return hotkeyTable.front(); // every command has its row
}

constexpr std::optional<ContestCommand> hotkeyCommand(QKeyCombination keys)
{
    for (const HotkeyRow &row : hotkeyTable) {
        if (row.keys == keys)
            return row.command;
    }
    return std::nullopt;
}
