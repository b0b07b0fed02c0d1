/*
 * Registers its ServerPhones as the program's PhoneControl for its lifetime, makes the F6 join
 * screen on them, and shows them in the host window when there is one.
 */
#include "PhoneScreens.h"

#include "ContestApp.h"
#include "HostWindow.h"
#include "JoinScreenKey.h"

PhoneScreens::PhoneScreens(ContestApp &contest, PhoneServer &server)
    : m_phones(server)
    , m_joinKey(std::make_unique<JoinScreenKey>(contest, m_phones))
{
    PhoneControl::setProgram(&m_phones);
    if (HostWindow *host = contest.hostWindow())
        host->showPhones(m_phones);
}

PhoneScreens::~PhoneScreens()
{
    PhoneControl::setProgram(nullptr);
}
