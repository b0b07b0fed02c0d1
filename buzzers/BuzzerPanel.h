#pragma once

#include "BuzzerBoard.h"

#include <QKeyCombination>
#include <QObject>

#include <memory>

class BuzzerOverlay;
class ContestScreen;
class DesignLayout;
class GlobalHotkeys;
class QWidget;
class Scores;

// The buzzers on the contest screen: the key source feeds the board, the
// board's view goes to the overlay, the first press to the cue. The teams
// are the scores' roster, followed as it changes.
class BuzzerPanel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BuzzerPanel)
public:
    // The host's key that opens a round without the countdown.
    static constexpr QKeyCombination hostKey = Qt::CTRL | Qt::Key_K;

    BuzzerPanel(
        QWidget *window, DesignLayout &design, ContestScreen &contest, const Scores &scores, GlobalHotkeys *hotkeys);
    ~BuzzerPanel() override;

    // Takes the roster, the stored keys and the rules again: after the
    // settings window or the keys' learning, where they may have changed.
    void reload();
    BuzzerBoard &board() { return m_board; }

Q_SIGNALS:
    void firstPress();

private:
    void followRoster();

    ContestScreen &m_contest;
    const Scores &m_scores;
    BuzzerBoard m_board;
    std::unique_ptr<BuzzerOverlay> m_overlay;
};
