/*
 * Builds the settings window's phone line at fixed positions, filled from the stored
 * PhoneSettings. On "确  定" it checks the port and hands the choice to the program's PhoneControl,
 * or, when there is none, only stores it. The state label follows the control's stateChanged when
 * there is one; without one it reads "未开启".
 */
#include "PhoneSettingsRow.h"

#include "MessageBox.h"
#include "PhoneControl.h"
#include "PhoneSettings.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

PhoneSettingsRow::PhoneSettingsRow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"手机抢答"_s);

    m_on = new QCheckBox(u"开启手机抢答"_s, this);
    m_on->setObjectName(u"手机抢答开关"_s);
    m_on->setGeometry(16, 4, 104, 28);
    // The box and the port start from what is stored, not from whether the server runs now.
    const PhoneSettings stored = PhoneSettings::read();
    m_on->setChecked(stored.on);

    auto *portCaption = new QLabel(u"端口"_s, this);
    portCaption->setGeometry(124, 4, 26, 28);
    m_port = new QLineEdit(this);
    m_port->setObjectName(u"手机抢答端口"_s);
    m_port->setAccessibleName(u"手机抢答端口"_s);
    m_port->setGeometry(152, 7, 53, 23);
    // Five characters, since 65535 is the largest port.
    m_port->setMaxLength(5);
    m_port->setText(QString::number(stored.port));
    portCaption->setBuddy(m_port);

    auto *confirm = new QPushButton(u"确  定"_s, this);
    confirm->setObjectName(u"手机抢答确定"_s);
    confirm->setAccessibleName(u"确定手机抢答设置"_s);
    confirm->setAutoDefault(false);
    confirm->setGeometry(213, 4, 64, 28);

    m_state = new QLabel(this);
    m_state->setObjectName(u"手机抢答状态"_s);
    m_state->setGeometry(285, 4, 289, 28);

    connect(confirm, &QPushButton::clicked, this, &PhoneSettingsRow::apply);
    // Checked once here; when there is no program control, showState has nothing to follow.
    if (PhoneControl *phones = PhoneControl::program())
        connect(phones, &PhoneControl::stateChanged, this, &PhoneSettingsRow::showState);
    showState();
}

void PhoneSettingsRow::apply()
{
    const quint16 port = PhoneSettings::portFromText(m_port->text());
    // A port of 0 from portFromText means the text was refused. Focus goes back to the field, and
    // nothing is stored or switched.
    if (port == 0) {
        MessageBox::show(window(), u"提示"_s, u"端口须为 1 到 65535 之间的整数。"_s);
        m_port->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The field shows the number as it was read.
    m_port->setText(QString::number(port));
    const bool on = m_on->isChecked();
    PhoneControl *phones = PhoneControl::program();
    // Without the program's server (a tool) the choice is only kept.
    const Outcome done = phones ? phones->switchTo(on, port) : PhoneSettings::write(on, port);
    // Refreshed even on failure, so the label shows the server's own reason alongside the message
    // box.
    showState();
    if (!done)
        MessageBox::show(window(), u"提示"_s, done.error);
}

// One line; the whole state (every address) in the tooltip and for assistive technology.
void PhoneSettingsRow::showState()
{
    const PhoneControl *phones = PhoneControl::program();
    const QString state = phones ? phones->stateText() : u"未开启"_s;
    m_state->setAccessibleName(state);
    m_state->setToolTip(state);
    // Elided to the label's fixed width; the tooltip keeps every address.
    m_state->setText(QFontMetrics(m_state->font()).elidedText(state, Qt::ElideRight, m_state->width()));
}
