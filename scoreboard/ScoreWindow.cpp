#include "ScoreWindow.h"

#include "ChartGeometry.h"
#include "MessageBox.h"
#include "PictureBox.h"
#include "PixelFont.h"
#include "ScreenPlacement.h"
#include "ScreenSettings.h"
#include "TransparentLabel.h"
#include "WindowPlacement.h"

#include <QPainter>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int labelPixelSize = 29; // 22 pt at 96 dpi
constexpr int buttonPixelSize = 20;

TransparentLabel *createLabel(DesignLayout &design, QWidget *parent, const QString &objectName, const QFont &font,
    Qt::Alignment alignment, bool wrap)
{
    auto *label = new TransparentLabel(parent);
    label->setObjectName(objectName);
    design.setFont(label, font);
    label->setAlignment(alignment);
    label->setWordWrap(wrap);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->hide();
    return label;
}

} // namespace

ScoreWindow::ScoreWindow(ScoreboardState &state, DbConnection &connection, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_scoreboard(state, connection)
    , m_background(u"score-background"_s)
{
    setObjectName(u"ScoreWindow"_s);
    setAccessibleName(u"计分板"_s);
    setFixedSize(presentationWidth, presentationHeight);
    // The background paints every pixel: nothing needs clearing first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    createControls(); // everything starts hidden; the layout shows the occupied slots
    const ScreenSettings where = readScreenSettings();
    (new ScreenPlacement(this, m_design, where.fill, where.screen))->place();

    m_scoreboard.readMaxScore();
    const Outcome loaded = m_scoreboard.loadScores();
    applyLayout(m_scoreboard.layoutChart());
    // Said over the open window, not before it: an empty chart alone would
    // look like a roster without contestants.
    if (!loaded)
        QTimer::singleShot(0, this, [this, loaded] { showOutcome(loaded); });
}

void ScoreWindow::reload()
{
    const Outcome loaded = m_scoreboard.loadScores();
    applyLayout(m_scoreboard.layoutChart());
    showOutcome(loaded);
}

void ScoreWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_background.paint(painter, m_design.fit(), size());
}

void ScoreWindow::createControls()
{
    const QFont nameFont = pixelFont(u"黑体"_s, labelPixelSize);
    const QFont scoreFont = pixelFont(u"宋体"_s, labelPixelSize);

    for (int i = 0; i < int(m_slots.size()); ++i) {
        const int slot = i + 1;
        SlotControls &controls = m_slots[i];

        controls.bar = new PictureBox(this);
        controls.bar->setObjectName(u"图片框%1"_s.arg(slot));
        controls.bar->setArtwork(u"score-bar"_s);
        m_design.place(controls.bar, { 0, 0, ChartGeometry::slotWidth, 0 });
        controls.bar->hide();

        controls.name
            = createLabel(m_design, this, u"透明标签%1"_s.arg(slot), nameFont, Qt::AlignHCenter | Qt::AlignTop, true);
        m_design.place(controls.name, { 0, 0, ChartGeometry::slotWidth, ChartGeometry::nameHeight });
        controls.score = createLabel(m_design, this, u"透明标签%1"_s.arg(slot + 10), scoreFont, Qt::AlignCenter, false);
        m_design.place(controls.score, { 0, 0, ChartGeometry::slotWidth, ChartGeometry::scoreHeight });

        controls.plus = createButton(u"按钮%1"_s.arg(slot), u"+"_s);
        controls.minus = createButton(u"按钮%1"_s.arg(slot + 10), u"-"_s);
        connect(controls.plus, &QPushButton::clicked, this, [this, slot] {
            const Outcome outcome = m_scoreboard.addPoints(slot);
            applyLayout(m_scoreboard.layout());
            if (outcome)
                Q_EMIT scoreChanged();
            showOutcome(outcome);
        });
        connect(controls.minus, &QPushButton::clicked, this, [this, slot] {
            const Outcome outcome = m_scoreboard.deductPoints(slot);
            applyLayout(m_scoreboard.layout());
            if (outcome)
                Q_EMIT scoreChanged();
            showOutcome(outcome);
        });
    }
}

QPushButton *ScoreWindow::createButton(const QString &objectName, const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    // Scores change by clicks only: no button is a default for Enter, and none
    // takes the keyboard focus, so Space cannot score either.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    m_design.setFont(button, pixelFont(button->font().family(), buttonPixelSize, true));
    m_design.place(button, { 0, 0, ChartGeometry::buttonWidth, ChartGeometry::buttonHeight });
    button->hide();
    return button;
}

void ScoreWindow::applyLayout(const ChartLayout &layout)
{
    for (int i = 0; i < int(m_slots.size()); ++i) {
        const SlotLayout &slot = layout.bySlot[i];
        SlotControls &controls = m_slots[i];
        m_design.place(controls.bar, slot.bar);
        m_design.place(controls.name, slot.nameLabel);
        controls.name->setText(slot.name);
        m_design.place(controls.score, slot.scoreLabel);
        controls.score->setText(slot.score);
        m_design.place(controls.plus, slot.plusButton);
        m_design.place(controls.minus, slot.minusButton);
        controls.bar->setAccessibleName(u"%1：%2分"_s.arg(slot.name, slot.score));
        controls.plus->setAccessibleDescription(u"给%1加10分"_s.arg(slot.name));
        controls.minus->setAccessibleDescription(u"给%1减10分"_s.arg(slot.name));
        if (slot.shown) {
            controls.bar->show();
            controls.name->show();
            controls.score->show();
            controls.plus->show();
            controls.minus->show();
        }
    }
}

void ScoreWindow::showOutcome(const Outcome &outcome)
{
    if (!outcome)
        MessageBox::show(this, u"错误"_s, outcome.error);
}
