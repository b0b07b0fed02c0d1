#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>

// One phone as the host window lists it.
struct PhoneConnectionInfo
{
    static constexpr int remote = -1; // the quiz master's phone, not a team's

    int id = 0; // for PhoneServer::drop
    int team = remote; // roster slot from 0, or remote
    QString address; // the phone's address in the hall's network
    int roundTripMs = -1; // the latest clock exchange; -1 before the first

    bool operator==(const PhoneConnectionInfo &) const = default;
};

// A page to open on a phone: a team's or the quiz master's.
struct PhoneLink
{
    QString name; // the team's name, or "主持人"
    QUrl url;

    bool operator==(const PhoneLink &) const = default;
};

Q_DECLARE_METATYPE(PhoneConnectionInfo)
