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
    const char16_t *keys; // as the quiz master reads them on the keyboard
};

inline constexpr int hotkeyModifierCtrl = 2;

inline constexpr std::array<HotkeyRow, 10> hotkeyTable { {
    { hotkeyModifierCtrl, 49, ContestCommand::RiskValue10, u"Ctrl+1" },
    { hotkeyModifierCtrl, 50, ContestCommand::RiskValue20, u"Ctrl+2" },
    { hotkeyModifierCtrl, 51, ContestCommand::RiskValue30, u"Ctrl+3" },
    { hotkeyModifierCtrl, 67, ContestCommand::Draw, u"Ctrl+C" },
    { 0, 116, ContestCommand::CoverScreen, u"F5" },
    { hotkeyModifierCtrl, 86, ContestCommand::ToggleAnswer, u"Ctrl+V" },
    { 0, 112, ContestCommand::TypeCompulsory, u"F1" },
    { 0, 113, ContestCommand::TypeBuzzer, u"F2" },
    { 0, 114, ContestCommand::TypeRisk, u"F3" },
    { hotkeyModifierCtrl, 88, ContestCommand::StartCountdown, u"Ctrl+X" },
} };

// Rows are compared in this order when a notification arrives (1-based row numbers).
inline constexpr std::array<int, 10> hotkeyDispatchOrder { 1, 2, 3, 4, 5, 7, 6, 8, 9, 10 };
