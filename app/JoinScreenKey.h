#pragma once

#include <QObject>
#include <QPointer>

class ContestApp;
class JoinScreen;
class PhoneControl;

// "扫码加入" over the hall: opened by F6 (system-wide, as F5 opens the
// cover) and by the host window's button; F6 again or Esc closes it. While
// it shows, new links (换新二维码) or the server switched show at once.
class JoinScreenKey final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JoinScreenKey)
public:
    JoinScreenKey(ContestApp &contest, PhoneControl &phones, QObject *parent = nullptr);

    // Opens the screen, or closes it when it shows.
    void toggle();
    JoinScreen *screen() const;

private:
    void showCodes();

    ContestApp &m_contest;
    PhoneControl &m_phones;
    QPointer<JoinScreen> m_screen;
};
