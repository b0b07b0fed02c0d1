/*
 * An in-memory PhoneControl for the window tests. Its public fields set what each getter returns,
 * and turn, drop and renewLinks record their calls in turned, dropped and renewed, emitting the
 * signals a window would react to.
 */
#pragma once

#include "PhoneControl.h"

#include <QList>

// The phones' server as the windows see it, without a network: what it is
// told, and what it answers.
class FakePhones final : public PhoneControl
{
    Q_OBJECT
public:
    bool on = false;
    QString state = QStringLiteral("未开启");
    Outcome turnResult;
    QList<std::pair<bool, quint16>> turned;
    QList<JoinCode> codes;
    QString remote = QStringLiteral("http://10.0.0.5:8765/r/00112233445566778899aabbccddeeff");
    QList<PhoneRow> connected;
    QList<int> dropped;
    int renewed = 0;

    bool isOn() const override { return on; }
    QString stateText() const override { return state; }
    Outcome turn(bool wanted, quint16 port) override
    {
        turned.append({ wanted, port });
        // on follows the wish only when turnResult converts to true, but stateChanged is emitted
        // either way, so windows re-read the state after a failure too.
        if (turnResult)
            on = wanted;
        Q_EMIT stateChanged();
        return turnResult;
    }
    // The address is empty while the phones are off.
    QString address() const override { return on ? QStringLiteral("http://10.0.0.5:8765") : QString(); }
    QList<JoinCode> joinCodes() const override { return codes; }
    QString remoteLink() const override { return remote; }
    QList<PhoneRow> phones() const override { return connected; }
    void drop(int id) override { dropped.append(id); }
    Outcome renewLinks() override
    {
        ++renewed;
        // Every renewal emits linksChanged, so any open window can fetch joinCodes again.
        Q_EMIT linksChanged();
        return Outcome::success();
    }
};
