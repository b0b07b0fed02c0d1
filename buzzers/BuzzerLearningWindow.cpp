#include "BuzzerLearningWindow.h"

#include "BuzzerKeyStore.h"
#include "KeyNames.h"
#include "PixelFont.h"
#include "TextColour.h"
#include "XInputKeySource.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

BuzzerLearningWindow::BuzzerLearningWindow(const QStringList &teamNames, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_learning(teamNames, BuzzerKeyStore::load(int(teamNames.size())), BuzzerKeyStore::store)
{
    setObjectName(u"BuzzerLearningWindow"_s);
    setWindowTitle(u"抢答器"_s);
    setMinimumWidth(520);

    auto *layout = new QVBoxLayout(this);
    m_prompt = new QLabel(this);
    m_prompt->setObjectName(u"抢答键提示"_s);
    m_prompt->setFont(pixelFont(font().family(), 22, true));
    m_prompt->setWordWrap(true);
    m_feedback = new QLabel(this);
    m_feedback->setObjectName(u"抢答键结果"_s);
    m_feedback->setWordWrap(true);
    m_teams = new QLabel(this);
    m_teams->setObjectName(u"抢答键列表"_s);
    m_problem = new QLabel(this);
    m_problem->setObjectName(u"抢答器状态"_s);
    m_problem->setWordWrap(true);
    setTextColour(m_problem, QColor(0xb0, 0, 0));
    auto *close = new QPushButton(u"关  闭"_s, this);
    close->setObjectName(u"关闭"_s);
    close->setAutoDefault(false);
    close->setFocusPolicy(Qt::NoFocus); // Space is a key like any other here
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    for (QWidget *widget : { static_cast<QWidget *>(m_prompt), static_cast<QWidget *>(m_feedback),
             static_cast<QWidget *>(m_teams), static_cast<QWidget *>(m_problem) })
        layout->addWidget(widget);
    layout->addWidget(close, 0, Qt::AlignRight);

    XInputKeySource *source = XInputKeySource::instance();
    m_problem->setText(source->problem());
    m_problem->setVisible(!source->problem().isEmpty());
    source->setLearning(true);
    connect(source, &XInputKeySource::keyPressed, this, &BuzzerLearningWindow::hear);
    showState();
}

BuzzerLearningWindow::~BuzzerLearningWindow()
{
    XInputKeySource::instance()->setLearning(false);
}

void BuzzerLearningWindow::hear(const HeardPress &heard)
{
    if (KeyNames::isEscape(heard.keysym)) {
        if (m_learning.isFinished())
            accept();
        else
            m_learning.skip();
    } else {
        m_learning.press({ heard.device, heard.press.keycode, heard.keysym, heard.press.modifierHeld },
            XInputKeySource::instance()->keyName(heard.press.keycode));
    }
    showState();
}

void BuzzerLearningWindow::showState()
{
    m_prompt->setText(m_learning.prompt());
    m_feedback->setText(m_learning.feedback());
    QStringList lines;
    for (int team = 0; team < m_learning.keys().size(); ++team)
        lines << m_learning.summaryLine(team, XInputKeySource::instance()->keyName(m_learning.keys().at(team).keycode));
    m_teams->setText(lines.join(u'\n'));
}

void BuzzerLearningWindow::keyPressEvent(QKeyEvent *event)
{
    // Every key, Esc too, comes through the key source; on a platform without
    // one, Esc still closes the window.
    if (!XInputKeySource::instance()->hasX11() && event->key() == Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}
