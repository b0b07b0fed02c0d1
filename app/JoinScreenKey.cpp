/*
 * Opens and closes the join screen over the hall and keeps its codes current while it shows. The
 * constructor ties F6 (only when the contest screen has global hotkeys) and the phones' request to
 * toggle, and the phones' link and state changes to showCodes. toggle builds the screen on its own
 * stack and runs it through the contest's showOverHall, which returns only when it closes.
 */
#include "JoinScreenKey.h"

#include "ContestApp.h"
#include "GlobalHotkeys.h"
#include "JoinScreen.h"
#include "MainWindow.h"
#include "PhoneControl.h"

using namespace Qt::StringLiterals;

JoinScreenKey::JoinScreenKey(ContestApp &contest, PhoneControl &phones, QObject *parent)
    : QObject(parent)
    , m_contest(contest)
    , m_phones(phones)
{
    if (GlobalHotkeys *hotkeys = contest.mainWindow().hotkeys()) {
        hotkeys->registerHotkey({ JoinScreen::keys, u"扫码加入"_s });
        connect(hotkeys, &GlobalHotkeys::pressed, this, [this](QKeyCombination keys) {
            if (keys == JoinScreen::keys)
                toggle();
        });
    }
    connect(&phones, &PhoneControl::joinScreenRequested, this, &JoinScreenKey::toggle);
    connect(&phones, &PhoneControl::linksChanged, this, &JoinScreenKey::showCodes);
    connect(&phones, &PhoneControl::stateChanged, this, &JoinScreenKey::showCodes);
}

JoinScreen *JoinScreenKey::screen() const
{
    return m_screen;
}

void JoinScreenKey::toggle()
{
    if (m_screen) {
        m_screen->reject();
        return;
    }
    JoinScreen screen(&m_contest.mainWindow());
    m_screen = &screen;
    showCodes();
    // Blocks until the screen closes; leaving the function then destroys it, and the QPointer
    // turns null so a later toggle opens a new one.
    m_contest.showOverHall(screen);
}

void JoinScreenKey::showCodes()
{
    if (!m_screen)
        return;
    const bool on = m_phones.isOn();
    const QList<JoinCode> codes = on ? m_phones.joinCodes() : QList<JoinCode>();
    const QString problem = !on ? u"手机抢答尚未开启。\n请在主持人屏幕或“参数设置”中开启手机抢答。"_s
                                : u"还没有参赛队。\n请先在“参数设置”中填写参赛选手。"_s;
    m_screen->showCodes(codes, on ? m_phones.address() : QString(), problem);
}
