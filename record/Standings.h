#pragma once

#include <QList>
#include <QString>

// One team in the final standings.
struct Standing
{
    int place = 0; // equal scores share a place, the next place skips: 1, 2, 2, 4
    QString team;
    qint64 score = 0;
};

namespace Standings {

struct Team
{
    QString name;
    qint64 score = 0;
};

// The teams by score, highest first; teams with equal scores share a place
// and keep their order in the score table.
QList<Standing> rank(const QList<Team> &teams);

} // namespace Standings
