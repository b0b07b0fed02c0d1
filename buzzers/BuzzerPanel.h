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

// The buzzers on the contest screen: the key source feeds the board, the
// board's view goes to the overlay, the first press to the cue.
class BuzzerPanel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BuzzerPanel)
public:
    // The host's key that opens a round without the countdown.
    static constexpr QKeyCombination hostKey = Qt::CTRL | Qt::Key_K;

    BuzzerPanel(QWidget *window, DesignLayout &design, ContestScreen &contest, GlobalHotkeys *hotkeys);
    ~BuzzerPanel() override;

    // Reads the roster, the stored keys and the rules again: after the
    // settings window, where they may have changed.
    void reload();
    // The same, only when the stored roster is no longer the one the buzzers
    // name: after a roster undone or redone on the scoreboard or the host window.
    void reloadIfRosterChanged();
    BuzzerBoard &board() { return m_board; }

Q_SIGNALS:
    void firstPress();

private:
    ContestScreen &m_contest;
    BuzzerBoard m_board;
    std::unique_ptr<BuzzerOverlay> m_overlay;
};
