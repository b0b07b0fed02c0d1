#pragma once

#include "Outcome.h"

#include <QByteArray>

struct ResultsData;

namespace ResultsWorkbook {

// The results as an .xlsx workbook: sheet 名次 (the standings), 记分记录 and
// 抽题记录 (one row per record row, the tables' column names as the header).
// Texts are text and numbers numbers; the header row is bold and stays in
// view, and every column is wide enough for what it holds.
Outcome build(const ResultsData &data, QByteArray &bytes);

} // namespace ResultsWorkbook
