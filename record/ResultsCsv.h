#pragma once

#include <QByteArray>

struct ResultsData;

namespace ResultsCsv {

// The standings (名次, 选手, 分数) as comma-separated text: UTF-8 with a
// byte order mark, so spreadsheet programs read the Chinese right, lines
// ending in CR LF, fields quoted where they hold a comma, a quote or a break.
QByteArray standings(const ResultsData &data);

} // namespace ResultsCsv
