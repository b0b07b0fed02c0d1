#pragma once

#include "Outcome.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

// One team's way in: its name and colour, and the link its QR code holds.
struct JoinCode
{
    QString team;
    QColor colour;
    QString link;
};

// One connected phone as the quiz master sees it.
struct PhoneRow
{
    static constexpr int remote = -1;
    int id = 0;
    int team = remote; // roster slot from 0, or the quiz master's remote
    QString address;
    int roundTripMs = -1; // before its first clock exchange: -1
};

// What the windows need of the phones' server: the switch and how it
// stands, the links, the connected phones. The program has one; the
// settings window, the host window and "扫码加入" all use it.
class PhoneControl : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhoneControl)
public:
    using QObject::QObject;
    ~PhoneControl() override;

    virtual bool isOn() const = 0;
    // "未开启", the addresses it listens on, or why it could not start.
    virtual QString stateText() const = 0;
    // Starts the server on the port (again, when it runs on another) or stops it.
    virtual Outcome turn(bool on, quint16 port) = 0;
    // Where the phones reach the program: "http://192.168.1.20:8765"; empty while off.
    virtual QString address() const = 0;
    // The teams in roster order, and the quiz master's remote.
    virtual QList<JoinCode> joinCodes() const = 0;
    virtual QString remoteLink() const = 0;
    virtual QList<PhoneRow> phones() const = 0;
    virtual void drop(int id) = 0;
    // New links for every team and the remote: the old ones stop working.
    virtual Outcome renewLinks() = 0;

    // Keeps the choice in font.ini [phones] (on=1 starts the server with the
    // next contest too), then turns the server. The first failure says why.
    Outcome switchTo(bool on, quint16 port);

    // "扫码加入" over the hall, asked for by a button (the program shows it).
    void requestJoinScreen() { Q_EMIT joinScreenRequested(); }

    // The program's phones while it runs; none in tools and most tests.
    static PhoneControl *program();
    static void setProgram(PhoneControl *control);

Q_SIGNALS:
    void stateChanged();
    void phonesChanged();
    void linksChanged();
    void joinScreenRequested();
};
