#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

// The settings window's line for the phones: "开启手机抢答" (kept as
// font.ini [phones] on=1, so the server also starts with the next contest),
// the port, its own "确  定", and how the server stands now, in words.
class PhoneSettingsRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhoneSettingsRow)
public:
    static constexpr int rowHeight = 36;

    explicit PhoneSettingsRow(QWidget *parent = nullptr);

private:
    void apply();
    void showState();

    QCheckBox *m_on = nullptr;
    QLineEdit *m_port = nullptr;
    QLabel *m_state = nullptr;
};
