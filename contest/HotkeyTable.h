#pragma once

#include <array>

// The ten system-wide combinations, in registration order. Modifier flag 2 is Ctrl.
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

struct HotkeyRow
{
    int modifierFlags; // 2 = Ctrl, 0 = none
    int virtualKey; // Windows virtual-key code: '1'..'3', 'C', 'V', 'X', F1..F5
    ContestCommand command;
};

inline constexpr int hotkeyModifierCtrl = 2;

inline constexpr std::array<HotkeyRow, 10> hotkeyTable { {
    { hotkeyModifierCtrl, 49, ContestCommand::RiskValue10 },
    { hotkeyModifierCtrl, 50, ContestCommand::RiskValue20 },
    { hotkeyModifierCtrl, 51, ContestCommand::RiskValue30 },
    { hotkeyModifierCtrl, 67, ContestCommand::Draw },
    { 0, 116, ContestCommand::CoverScreen },
    { hotkeyModifierCtrl, 86, ContestCommand::ToggleAnswer },
    { 0, 112, ContestCommand::TypeCompulsory },
    { 0, 113, ContestCommand::TypeBuzzer },
    { 0, 114, ContestCommand::TypeRisk },
    { hotkeyModifierCtrl, 88, ContestCommand::StartCountdown },
} };

// Rows are compared in this order when a notification arrives (1-based row numbers).
inline constexpr std::array<int, 10> hotkeyDispatchOrder { 1, 2, 3, 4, 5, 7, 6, 8, 9, 10 };
