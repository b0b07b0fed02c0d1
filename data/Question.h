#pragma once

#include <QString>

// One row of the question bank table 题库. Every column but the key is text.
struct Question
{
    qint64 id = 0; // 编号, assigned by the store
    QString type; // 类型: 必答题, 抢答题 or 风险题
    QString text; // 题目
    QString answer; // 答案
    QString timeLimit; // 限时, seconds as text
    QString value; // 分值, "10", "20" or "30" for risk questions
    QString drawnFlag; // 是否抽过: "0" undrawn, "1" drawn

    bool operator==(const Question &) const = default;
};

// One row of the score table 分数.
struct ScoreRow
{
    qint64 id = 0; // id, increasing in insertion order
    QString name; // 选手
    int score = 0; // 分数

    bool operator==(const ScoreRow &) const = default;
};
