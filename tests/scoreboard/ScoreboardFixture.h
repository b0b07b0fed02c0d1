#pragma once

#include "DbConnection.h"
#include "Scores.h"
#include "TempContest.h"

#include <QList>
#include <QString>

// A contest folder with a roster "选手1", "选手2", … at the given scores, a
// font.ini with the given scale ("max" left out when negative), and the
// main connection open on its data.mdb with the scores on it.
struct ScoreboardFixture
{
    explicit ScoreboardFixture(const QList<int> &startScores, int maxScore = 100)
    {
        for (int i = 0; i < startScores.size(); ++i)
            contest.addScore(QStringLiteral("选手%1").arg(i + 1), startScores[i]);
        if (maxScore >= 0)
            contest.writeSettings("[myset]\nmax=" + QByteArray::number(maxScore) + "\n");
        connection.open(contest.databasePath());
    }

    QList<int> storedScores() const
    {
        QList<int> result;
        for (const ScoreRow &row : contest.scores())
            result.append(row.score);
        return result;
    }

    TempContest contest;
    DbConnection connection;
    Scores scores { connection };
};
