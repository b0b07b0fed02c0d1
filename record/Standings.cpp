/*
 * Ranks teams by score with a stable sort, so tied teams keep their input order; each tie copies
 * the place just given, and any other position takes its index plus one.
 */
#include "Standings.h"

#include <algorithm>

QList<Standing> Standings::rank(const QList<Team> &teams)
{
    QList<Team> sorted = teams;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Team &a, const Team &b) { return a.score > b.score; });
    QList<Standing> standings;
    standings.reserve(sorted.size());
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const bool tied = i > 0 && sorted.at(i).score == sorted.at(i - 1).score;
        // Scores 70, 70, 70, 20 give places 1, 1, 1, 4: indices 1 and 2 copy place 1, and index 3
        // takes 3 + 1.
        const int place = tied ? standings.last().place : int(i + 1);
        standings.append({ place, sorted.at(i).name, sorted.at(i).score });
    }
    return standings;
}
