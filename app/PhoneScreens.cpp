#include "PhoneScreens.h"

#include "HostWindow.h"
#include "JoinScreenKey.h"

PhoneScreens::PhoneScreens(MainWindow &contest, HostWindow *host, PhoneServer &server)
    : m_phones(server)
    , m_joinKey(std::make_unique<JoinScreenKey>(contest, m_phones))
{
    PhoneControl::setProgram(&m_phones);
    if (host)
        host->showPhones(m_phones);
}

PhoneScreens::~PhoneScreens()
{
    PhoneControl::setProgram(nullptr);
}
