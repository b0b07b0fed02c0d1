#pragma once

#include <QStringList>

class DbConnection;

// The contestants of the score table 分数 in the order of their rows' id, equal
// ids by row, as the scoreboard orders its bars: the roster as the settings
// window shows it and the teams' order for the buzzers.
// Nothing when the table cannot be read.
QStringList contestantNames(DbConnection &connection);
