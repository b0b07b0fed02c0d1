#pragma once

#include <QList>
#include <QStringList>

// What an import puts into the bank editor's grid: the title row and the
// question rows, each as wide as the titles (seven columns at least: number,
// 类型, 题目, 答案, 限时, 分值, 是否抽过, then any columns past G).
struct ImportedGrid
{
    QStringList titles;
    QList<QStringList> rows;

    bool operator==(const ImportedGrid &) const = default;
};
