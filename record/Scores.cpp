#include "Scores.h"

#include "DbConnection.h"
#include "Recordset.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The rowid names each row for the changes, also in a table whose id repeats.
const QString scoreQuery = u"select rowid as 行号, * from 分数 order by id, rowid"_s;
const QString scoreColumn = u"分数"_s;
const QString nameColumn = u"选手"_s;
const QString rowIdColumn = u"行号"_s;

int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

Scores::Scores(DbConnection &connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_record(connection)
{
}

Outcome Scores::reload()
{
    const Outcome read = readTable();
    Q_EMIT changed();
    return read;
}

Outcome Scores::readTable()
{
    m_teams.clear();
    Recordset rows;
    rows.setConnection(&m_connection);
    if (!rows.open(scoreQuery)) {
        return Outcome::databaseFailure(
            u"无法读取分数表，计分板不能显示选手和分数"_s, m_connection.path(), rows.lastFailure());
    }
    for (int position = 0; position < rows.recordCount(); ++position) {
        rows.moveTo(position);
        m_teams.append(
            { rows.readText(nameColumn), clampToInt(rows.readInteger(scoreColumn)), rows.readInteger(rowIdColumn) });
    }
    return Outcome::success();
}

QString Scores::name(int slot) const
{
    return slot >= 1 && slot <= teamCount() ? m_teams[slot - 1].name : QString();
}

int Scores::score(int slot) const
{
    return slot >= 1 && slot <= teamCount() ? m_teams[slot - 1].score : 0;
}

QStringList Scores::names() const
{
    QStringList names;
    for (const Team &team : m_teams)
        names << team.name;
    return names;
}

Outcome Scores::changeScore(int slot, int points)
{
    if (slot < 1 || slot > teamCount())
        return Outcome::failure(u"没有第%1位选手。"_s.arg(slot));

    Team &team = m_teams[slot - 1];
    const int oldScore = team.score;
    // Added to what the row holds now, not to what was read: another
    // program's change to this row since then is kept. The row must still
    // hold the name it was read with: another program may have put a new team
    // in it. The record row goes in the same transaction.
    const ContestRecord::Change change = m_record.changeScore(team.rowId, points, team.name);
    Outcome outcome = Outcome::success();
    switch (change.fault) {
    case ContestRecord::Fault::None:
    case ContestRecord::Fault::Nothing:
        break;
    case ContestRecord::Fault::Gone:
        outcome = Outcome::failure(
            u"%1已不在分数表中（可能已被其他窗口删除），这次点击没有记分。\n请关闭计分板后重新打开。"_s.arg(
                contestant(slot)));
        break;
    case ContestRecord::Fault::Limit:
        outcome = Outcome::failure(u"%1的分数已到可记录的极限，这次点击没有记分，仍为%2分。"_s.arg(contestant(slot))
                                       .arg(change.stored.value_or(oldScore)));
        break;
    case ContestRecord::Fault::Database:
        outcome = Outcome::databaseFailure(u"%1的分数没能存入数据库，仍为%2分"_s.arg(contestant(slot)).arg(oldScore),
            m_connection.path(), change.cause);
        break;
    }
    // Never show a score that is not stored: on failure the team keeps its score.
    if (!outcome)
        return outcome;
    if (change.stored)
        team.score = clampToInt(*change.stored);
    Q_EMIT changed();
    return outcome;
}

Outcome Scores::undo()
{
    return replay(m_record.undo());
}

Outcome Scores::redo()
{
    return replay(m_record.redo());
}

Outcome Scores::replay(const ContestRecord::Change &change)
{
    if (!change.written())
        return change.fault == ContestRecord::Fault::Nothing ? Outcome::success() : Outcome::failure(change.error);
    // A roster undone or redone changed the teams themselves: read them again.
    if (ScoreSteps::changesRoster(*change.step))
        return reload();
    // A step passed over changed no score; the status line says why.
    for (Team &team : m_teams) {
        if (change.step->after && team.rowId == change.step->rowId && team.name == change.step->team)
            team.score = clampToInt(*change.step->after);
    }
    Q_EMIT changed();
    return Outcome::success();
}

QString Scores::statusLine() const
{
    return ScoreSteps::statusLine(m_record.lastStep());
}

QString Scores::contestant(int slot) const
{
    const QString name = m_teams[slot - 1].name;
    return name.isEmpty() ? u"第%1位选手"_s.arg(slot) : u"第%1位选手“%2”"_s.arg(slot).arg(name);
}
