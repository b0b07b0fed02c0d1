#include "PhoneControl.h"

#include "Settings.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

const QString section = u"phones"_s;

QPointer<PhoneControl> &programControl()
{
    static QPointer<PhoneControl> control;
    return control;
}

} // namespace

PhoneControl::~PhoneControl() = default;

// Stored first, like every other setting: a server that then fails to start
// still tries again with the next contest.
Outcome PhoneControl::switchTo(bool on, quint16 port)
{
    const Outcome stored = store(on, port);
    return stored ? turn(on, port) : stored;
}

Outcome PhoneControl::store(bool on, quint16 port)
{
    const Outcome stored
        = writeSectionSettings(section, { { u"on"_s, on ? u"1"_s : u"0"_s }, { u"port"_s, QString::number(port) } });
    if (!stored)
        return Outcome::failure(u"手机抢答的设置未能保存：%1"_s.arg(stored.error));
    return Outcome::success();
}

quint16 PhoneControl::storedPort()
{
    const quint16 port = portFromText(readSectionSetting(section, u"port"_s));
    return port ? port : defaultPort;
}

bool PhoneControl::storedOn()
{
    return readSectionSetting(section, u"on"_s).trimmed() == u"1"_s;
}

quint16 PhoneControl::portFromText(const QString &text)
{
    bool isNumber = false;
    const int port = text.trimmed().toInt(&isNumber);
    return isNumber && port > 0 && port <= 65535 ? quint16(port) : 0;
}

PhoneControl *PhoneControl::program()
{
    return programControl();
}

void PhoneControl::setProgram(PhoneControl *control)
{
    programControl() = control;
}
