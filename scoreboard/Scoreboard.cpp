#include "Scoreboard.h"

#include "ChartGeometry.h"
#include "Settings.h"
#include "TextNumber.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString scoreQuery = u"select * from 分数 order by id"_s;
const QString scoreColumn = u"分数"_s;
const QString nameColumn = u"选手"_s;
constexpr int pointsPerClick = 10;

int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

Scoreboard::Scoreboard(ScoreboardState &state, DbConnection &connection)
    : m_state(state)
    , m_connection(connection)
{
    m_recordset.setConnection(&m_connection);
}

void Scoreboard::readMaxScore()
{
    m_state.maxScore = textToInteger(readSetting(u"max"_s));
}

void Scoreboard::loadScores()
{
    m_recordset.close();
    m_recordset.setConnection(&m_connection);
    m_recordset.open(scoreQuery);
    m_recordset.moveFirst();
    // The chart has ten slots: a longer roster shows its first ten rows.
    m_state.teamCount = std::min(m_recordset.recordCount(), ChartGeometry::slotCount);
    m_state.spacing = ChartGeometry::spacingFor(m_state.teamCount);
    for (int i = 0; i < m_state.teamCount; ++i) {
        m_recordset.moveTo(i);
        m_state.scores[i] = clampToInt(m_recordset.readInteger(scoreColumn));
        m_state.contestantNames[i] = m_recordset.readText(nameColumn);
    }
    // 记录集1 stays open on the score query until the next click or load.
}

const ChartLayout &Scoreboard::layoutChart()
{
    using namespace ChartGeometry;

    // Bars follow the scores as they stand before the reload: after a click
    // that is the value just stored.
    std::array<int, slotCount> barTops {};
    std::array<int, slotCount> barHeights {};
    for (int i = 0; i < slotCount; ++i) {
        barTops[i] = this->barTop(m_state.scores[i]);
        barHeights[i] = this->barHeight(m_state.scores[i]);
    }

    loadScores();

    for (int i = 0; i < slotCount; ++i) {
        const int slot = i + 1;
        const int left = slotLeft(slot, m_state.spacing);
        SlotLayout &out = m_layout.bySlot[i];
        out.shown = slot <= m_state.teamCount;
        out.bar = QRect(left, barTops[i], slotWidth, std::max(barHeights[i], 0));
        out.nameLabel = QRect(left, nameTop, slotWidth, nameHeight);
        out.scoreLabel = QRect(left, scoreLabelTop(m_state.scores[i], m_state.maxScore), slotWidth, scoreHeight);
        out.plusButton = QRect(left, buttonTop, buttonWidth, buttonHeight);
        out.minusButton = QRect(left + minusOffset, buttonTop, buttonWidth, buttonHeight);
        out.name = m_state.contestantNames[i];
        out.score = QString::number(m_state.scores[i]);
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
    if (slot < 1 || slot > ChartGeometry::slotCount)
        return Outcome::failure(u"没有第%1位选手。"_s.arg(slot));

    const int oldScore = m_state.scores[slot - 1];
    const qint64 newScore = qint64(oldScore) + points;
    QString why;
    if (newScore != clampToInt(newScore)) {
        why = u"分数已到可记录的极限"_s;
    } else {
        m_state.scores[slot - 1] = int(newScore);
        why = storeScore(slot, int(newScore));
        // Never show a score that is not stored.
        if (!why.isNull())
            m_state.scores[slot - 1] = oldScore;
    }
    layoutChart();
    if (why.isNull())
        return Outcome::success();
    const QString name = m_state.contestantNames[slot - 1];
    const QString who = name.isEmpty() ? u"第%1位选手"_s.arg(slot) : u"第%1位选手“%2”"_s.arg(slot).arg(name);
    return Outcome::failure(u"%1的分数没能存入数据库，仍为%2分。\n原因：%3"_s.arg(who).arg(oldScore).arg(why));
}

QString Scoreboard::storeScore(int slot, int score)
{
    m_recordset.close();
    m_recordset.open(scoreQuery);
    m_recordset.moveTo(slot - 1);
    QString why;
    if (m_recordset.atEnd()) {
        why = u"表中已没有这一行"_s;
    } else {
        m_recordset.writeInteger(scoreColumn, score);
        if (!m_recordset.update()) {
            why = m_recordset.lastError();
            if (why.isEmpty())
                why = u"写入失败"_s;
        }
    }
    m_recordset.close();
    return why;
}
