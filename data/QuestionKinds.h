#pragma once

#include <QString>

// The kinds of question the contest draws. A question of another type, or a
// 风险题 whose value is not exactly one of the three, can never be drawn.
namespace QuestionKinds {

inline const QString compulsory = QStringLiteral("必答题");
inline const QString buzzer = QStringLiteral("抢答题");
inline const QString risk = QStringLiteral("风险题");

// Exactly one of the three types (texts are compared exactly, blanks included).
bool isKnownType(const QString &type);
// Exactly "10", "20" or "30".
bool isRiskValue(const QString &value);

} // namespace QuestionKinds
