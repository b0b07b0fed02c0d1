#pragma once

#include "ImportedGrid.h"

#include <QList>
#include <QString>

// What the quiz master learns after an import: how many questions came in
// and which worksheet rows hold questions the contest screen can never draw.
struct ImportSummary
{
    int questionCount = 0; // rows that hold a question (QuestionRow): the rows a save stores
    QList<int> unknownTypeRows; // worksheet rows whose 类型 is none of the three
    QList<int> badRiskValueRows; // worksheet rows of 风险题 whose 分值 is not 10, 20 or 30

    static ImportSummary of(const ImportedGrid &grid);
    // The second line of the message: "共导入 12 道题。" and the rows that
    // will never be drawn, if any.
    QString text() const;
    // "导入成功" and the second line.
    QString successMessage() const;
};
