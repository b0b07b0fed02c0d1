#include "PhoneControl.h"

#include "PhoneSettings.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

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
    const Outcome stored = PhoneSettings::write(on, port);
    return stored ? turn(on, port) : stored;
}

PhoneControl *PhoneControl::program()
{
    return programControl();
}

void PhoneControl::setProgram(PhoneControl *control)
{
    programControl() = control;
}
