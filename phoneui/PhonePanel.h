#pragma once

#include <QWidget>

class PhoneControl;
class QLabel;
class QPushButton;
class QTreeWidget;
class QrCodeView;

// The host window's place for the phones: the switch, how the server
// stands, every team with its phones and their round trips (a team may have
// several; a team without one says "未连接"), a button that drops the chosen
// phone, the quiz master's remote as a QR code (the link as its name; a
// click shows it large, with the link written out), and
// "换新二维码" (asked first: every old link stops working).
class PhonePanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhonePanel)
public:
    PhonePanel(PhoneControl &phones, QWidget *parent = nullptr);

    void setTextFont(const QFont &font);
    // The buttons, the state and three lines of the list.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showState();
    void showLinks();
    // The teams and their phones as they are now.
    void showPhones();
    void showStateLine();
    void switchPhones();
    void dropChosen();
    void renewLinks();
    void showRemoteLarge();
    void layOut();

    PhoneControl &m_phones;
    QPushButton *m_switch = nullptr;
    QPushButton *m_renew = nullptr;
    QPushButton *m_drop = nullptr;
    QLabel *m_state = nullptr;
    QTreeWidget *m_list = nullptr;
    QrCodeView *m_remoteCode = nullptr;
    QPushButton *m_remoteButton = nullptr; // opens the remote's code large
};
