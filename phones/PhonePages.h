#pragma once

#include <QByteArray>

class QTcpSocket;

// The phones' pages, compiled into the program, and the answers made of them.
namespace PhonePages {

struct Response
{
    int status = 200;
    QByteArray body;
};

Response teamPage();
Response remotePage();
// A Chinese page that says the link does not work; nothing else.
Response refusal(int status);

// Writes the response and closes the connection once it is sent.
void answer(QTcpSocket *socket, const Response &response);

} // namespace PhonePages
