#pragma once

#include "PhoneControl.h"

class PhoneServer;

// The phones' server as the windows see it: the switch, its state in
// words with every address it listens on, the links with the teams'
// colours, the connected phones.
class ServerPhones final : public PhoneControl
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServerPhones)
public:
    explicit ServerPhones(PhoneServer &server, QObject *parent = nullptr);

    bool isOn() const override;
    QString stateText() const override;
    Outcome turn(bool on, quint16 port) override;
    QString address() const override;
    QList<JoinCode> joinCodes() const override;
    QString remoteLink() const override;
    QList<PhoneRow> phones() const override;
    void drop(int id) override;
    Outcome renewLinks() override;

    // "http://<address>:<port>" for every address of this computer's networks, loopback last.
    static QStringList listeningAddresses(quint16 port);

private:
    PhoneServer &m_server;
    QString m_lastError; // why the last start failed, until the next turn
};
