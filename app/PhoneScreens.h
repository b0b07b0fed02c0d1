#pragma once

#include "ServerPhones.h"

#include <memory>

class ContestApp;
class JoinScreenKey;
class PhoneServer;

// What the windows show of the phones' server for one run: "扫码加入" on
// F6, the settings window's switch (through PhoneControl::program()) and
// the host window's phones.
class PhoneScreens final
{
    Q_DISABLE_COPY_MOVE(PhoneScreens)
public:
    PhoneScreens(ContestApp &contest, PhoneServer &server);
    ~PhoneScreens();

private:
    ServerPhones m_phones;
    std::unique_ptr<JoinScreenKey> m_joinKey;
};
