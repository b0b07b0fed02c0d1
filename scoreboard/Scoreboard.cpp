#include "Scoreboard.h"

#include "ChartGeometry.h"
#include "DbConnection.h"
#include "Settings.h"
#include "TextNumber.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The rowid names each row for the clicks, also in a table whose id repeats.
const QString scoreQuery = u"select rowid as 行号, * from 分数 order by id, rowid"_s;
const QString scoreColumn = u"分数"_s;
const QString nameColumn = u"选手"_s;
const QString rowIdColumn = u"行号"_s;
constexpr int pointsPerClick = 10;

int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

Scoreboard::Scoreboard(ScoreboardState &state, DbConnection &connection)
    : m_state(state)
    , m_connection(connection)
    , m_record(connection)
{
    m_recordset.setConnection(&m_connection);
}

void Scoreboard::readMaxScore()
{
    m_state.maxScore = textToInteger(readSetting(u"max"_s));
}

Outcome Scoreboard::loadScores()
{
    m_recordset.close();
    m_recordset.setConnection(&m_connection);
    if (!m_recordset.open(scoreQuery)) {
        m_state.teamCount = 0;
        m_state.spacing = ChartGeometry::spacingFor(0);
        return Outcome::databaseFailure(
            u"无法读取分数表，计分板不能显示选手和分数"_s, m_connection.path(), m_recordset.lastFailure());
    }
    m_recordset.moveFirst();
    // The chart has ten slots: a longer roster shows its first ten rows.
    m_state.teamCount = std::min(m_recordset.recordCount(), ChartGeometry::slotCount);
    m_state.spacing = ChartGeometry::spacingFor(m_state.teamCount);
    for (int i = 0; i < m_state.teamCount; ++i) {
        m_recordset.moveTo(i);
        m_rowIds[i] = m_recordset.readInteger(rowIdColumn);
        m_state.scores[i] = clampToInt(m_recordset.readInteger(scoreColumn));
        m_state.contestantNames[i] = m_recordset.readText(nameColumn);
    }
    // 记录集1 stays open on the score query until the next click or load.
    return Outcome::success();
}

const ChartLayout &Scoreboard::layoutChart()
{
    using namespace ChartGeometry;

    for (int i = 0; i < slotCount; ++i) {
        const int slot = i + 1;
        const int left = slotLeft(slot, m_state.spacing);
        const int score = m_state.scores[i];
        SlotLayout &out = m_layout.bySlot[i];
        out.shown = slot <= m_state.teamCount;
        out.bar = QRect(left, barTop(score), slotWidth, std::max(barHeight(score), 0));
        out.nameLabel = QRect(left, nameTop, slotWidth, nameHeight);
        out.scoreLabel = QRect(left, scoreLabelTop(score, m_state.maxScore), slotWidth, scoreHeight);
        out.plusButton = QRect(left, buttonTop, buttonWidth, buttonHeight);
        out.minusButton = QRect(left + minusOffset, buttonTop, buttonWidth, buttonHeight);
        out.name = m_state.contestantNames[i];
        out.score = QString::number(score);
    }
    return m_layout;
}

Outcome Scoreboard::addPoints(int slot)
{
    return changeScore(slot, pointsPerClick);
}

Outcome Scoreboard::deductPoints(int slot)
{
    return changeScore(slot, -pointsPerClick);
}

int Scoreboard::barHeight(int score) const
{
    return ChartGeometry::barHeight(score, m_state.maxScore);
}

int Scoreboard::barTop(int score) const
{
    return ChartGeometry::barTop(score, m_state.maxScore);
}

Outcome Scoreboard::changeScore(int slot, int points)
{
    if (slot < 1 || slot > m_state.teamCount)
        return Outcome::failure(u"没有第%1位选手。"_s.arg(slot));

    const int oldScore = m_state.scores[slot - 1];
    qint64 stored = oldScore;
    const Outcome outcome = storeScore(slot, points, stored);
    // Never show a score that is not stored: on failure the slot keeps its score.
    if (outcome)
        m_state.scores[slot - 1] = clampToInt(stored);
    layoutChart();
    return outcome;
}

Outcome Scoreboard::storeScore(int slot, int points, qint64 &stored)
{
    const int oldScore = m_state.scores[slot - 1];
    m_recordset.close();
    // Added to what the row holds now, not to what was loaded: another
    // window's change to this row since then is kept. The row must still hold
    // the name it was loaded with: another program may have put a new team
    // in it. The record row goes in the same transaction.
    const ContestRecord::Change change
        = m_record.changeScore(m_rowIds[slot - 1], points, m_state.contestantNames[slot - 1]);
    if (change.stored)
        stored = *change.stored;
    switch (change.fault) {
    case ContestRecord::Fault::None:
    case ContestRecord::Fault::Nothing:
        return Outcome::success();
    case ContestRecord::Fault::Gone:
        return Outcome::failure(
            u"%1已不在分数表中（可能已被其他窗口删除），这次点击没有记分。\n请关闭计分板后重新打开。"_s.arg(
                contestant(slot)));
    case ContestRecord::Fault::Limit:
        return Outcome::failure(
            u"%1的分数已到可记录的极限，这次点击没有记分，仍为%2分。"_s.arg(contestant(slot)).arg(stored));
    case ContestRecord::Fault::Database:
        break;
    }
    stored = oldScore;
    return Outcome::databaseFailure(
        u"%1的分数没能存入数据库，仍为%2分"_s.arg(contestant(slot)).arg(oldScore), m_connection.path(), change.cause);
}

Outcome Scoreboard::undo()
{
    return replay(m_record.undo());
}

Outcome Scoreboard::redo()
{
    return replay(m_record.redo());
}

Outcome Scoreboard::replay(const ContestRecord::Change &change)
{
    if (!change.written())
        return change.fault == ContestRecord::Fault::Nothing ? Outcome::success() : Outcome::failure(change.error);
    m_recordset.close();
    // A roster undone or redone changed the teams themselves: read them again.
    if (ScoreSteps::changesRoster(*change.step)) {
        const Outcome loaded = loadScores();
        layoutChart();
        return loaded;
    }
    // A step passed over changed no score; the status line says why.
    for (int i = 0; i < m_state.teamCount && change.step->after; ++i) {
        if (m_rowIds[i] == change.step->rowId && m_state.contestantNames[i] == change.step->team)
            m_state.scores[i] = clampToInt(*change.step->after);
    }
    layoutChart();
    return Outcome::success();
}

QString Scoreboard::statusLine() const
{
    return ScoreSteps::statusLine(m_record.lastStep());
}

QString Scoreboard::contestant(int slot) const
{
    const QString name = m_state.contestantNames[slot - 1];
    return name.isEmpty() ? u"第%1位选手"_s.arg(slot) : u"第%1位选手“%2”"_s.arg(slot).arg(name);
}
