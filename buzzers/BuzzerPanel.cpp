/*
 * Wires the shared key source, the board, the overlay and the roster together: presses reach the
 * board only outside learning mode, the board's view goes to the overlay and its first press out
 * through this object's signal, and roster or device changes rebuild the board through reload().
 * The host's hotkey arms a round by hand.
 */
#include "BuzzerPanel.h"

#include "BuzzerKeyStore.h"
#include "BuzzerOverlay.h"
#include "BuzzerTeams.h"
#include "ContestScreen.h"
#include "GlobalHotkeys.h"
#include "Scores.h"
#include "XInputKeySource.h"

#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

BuzzerPanel::BuzzerPanel(
    QWidget *window, DesignLayout &design, ContestScreen &contest, const Scores &scores, GlobalHotkeys *hotkeys)
    : QObject(window)
    , m_contest(contest)
    , m_scores(scores)
    , m_board(contest, [] { return XInputKeySource::instance()->serverNow(); })
    , m_overlay(std::make_unique<BuzzerOverlay>(window, design))
{
    XInputKeySource *source = XInputKeySource::instance();
    connect(source, &XInputKeySource::keyPressed, this, [this, source](const HeardPress &heard) {
        // While the key source is in learning mode, presses serve the learning and never reach the
        // board.
        if (!source->isLearning())
            m_board.press(heard.press);
    });
    connect(source, &XInputKeySource::devicesChanged, this, &BuzzerPanel::reload);
    connect(&m_board, &BuzzerBoard::viewChanged, this, [this] { m_overlay->show(m_board.view()); });
    connect(&m_board, &BuzzerBoard::firstPress, this, &BuzzerPanel::firstPress);
    connect(&m_contest, &ContestScreen::screenChanged, this,
        [this] { m_overlay->setAnswerShown(m_contest.screen().answerCardVisible); });
    connect(&m_scores, &Scores::changed, this, &BuzzerPanel::followRoster);
    if (hotkeys) {
        hotkeys->registerHotkey({ hostKey, u"开始抢答"_s });
        connect(hotkeys, &GlobalHotkeys::pressed, this, [this](QKeyCombination keys) {
            if (keys == hostKey)
                m_board.armByHost();
        });
    }
    // Loads the teams once at start, before any signal has fired.
    reload();
}

BuzzerPanel::~BuzzerPanel() = default;

// A score change leaves the teams as they are; a new roster (the settings,
// an undo or redo of one) names them anew.
void BuzzerPanel::followRoster()
{
    if (m_scores.names() != m_board.teamNames())
        reload();
}

void BuzzerPanel::reload()
{
    XInputKeySource *source = XInputKeySource::instance();
    const QStringList names = m_scores.names();
    const QList<BuzzerKey> keys = BuzzerKeyStore::load(int(names.size()));
    // Without raw events no press knows its device: every key is heard by its code.
    const BuzzerDevices *devices = source->hasRawKeys() ? &source->devices() : nullptr;
    source->setTeamKeys(keys);
    m_board.setRules(readBuzzerRules());
    m_board.setTeams(names, BuzzerTeams::bindings(keys, devices));

    // With no buzzer set at all the status stays empty, even if the key source reports a problem;
    // otherwise the source's problem wins over missing keyboards, which are only checked when
    // devices are known.
    const bool anyKey = std::any_of(keys.cbegin(), keys.cend(), [](const BuzzerKey &k) { return k.isSet(); });
    QString status;
    if (anyKey) {
        status = source->problem();
        if (status.isEmpty() && devices)
            status = BuzzerTeams::missingDevices(names, keys, *devices);
    }
    m_board.setStatus(status);
}
