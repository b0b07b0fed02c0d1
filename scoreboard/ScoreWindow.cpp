#include "ScoreWindow.h"

#include "ChartGeometry.h"
#include "DbConnection.h"
#include "ExportFileDialog.h"
#include "FontWarmUp.h"
#include "MessageBox.h"
#include "NameLabel.h"
#include "PictureBox.h"
#include "Pictures.h"
#include "PixelFont.h"
#include "ProgramPaths.h"
#include "ResultsExport.h"
#include "Scores.h"
#include "ScreenPlacement.h"
#include "ScreenSettings.h"
#include "TextColour.h"
#include "TransparentLabel.h"
#include "WindowPlacement.h"

#include <QDateTime>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int labelPixelSize = 29; // 22 pt at 96 dpi
constexpr int buttonPixelSize = 20;
// The status line has the strip along the top to itself, across the whole
// window: the names fill the band under the bars, and a bar reaches the
// strip only for a score well above the full-bar score.
const QRect statusLineDesign { 0, 8, 1024, 40 };
constexpr int statusPixelSize = 26;

TransparentLabel *createLabel(DesignLayout &design, QWidget *parent, const QString &objectName, const QFont &font,
    Qt::Alignment alignment, bool wrap)
{
    auto *label = new TransparentLabel(parent);
    label->setObjectName(objectName);
    design.setFont(label, font);
    label->setAlignment(alignment);
    label->setWordWrap(wrap);
    setTextColour(label, Qt::black);
    label->hide();
    return label;
}

} // namespace

ScoreWindow::ScoreWindow(Scores &scores, DbConnection &connection, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_scoreboard(scores)
    , m_connection(connection)
    , m_background(u"score-background"_s)
{
    setObjectName(u"ScoreWindow"_s);
    setAccessibleName(u"计分板"_s);
    setFixedSize(presentationWidth, presentationHeight);
    // The background paints every pixel: nothing needs clearing first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    createControls(); // everything starts hidden; the layout shows the occupied slots
    createShortcuts();
    const ScreenSettings where = readScreenSettings();
    (new ScreenPlacement(this, m_design, where.fill, where.screen))->place();

    m_scoreboard.readMaxScore();
    connect(&scores, &Scores::changed, this, &ScoreWindow::showScores);
    const Outcome loaded = m_scoreboard.loadScores();
    // Said over the open window, not before it: an empty chart alone would
    // look like a roster without contestants.
    if (!loaded)
        QTimer::singleShot(0, this, [this, loaded] { showOutcome(loaded); });
}

void ScoreWindow::showScores()
{
    applyLayout(m_scoreboard.layoutChart());
    showStatusLine();
}

void ScoreWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_background.paint(painter, m_design.fit(), size());
    if (!m_painted) {
        m_painted = true;
        QTimer::singleShot(0, this, &ScoreWindow::prepareStatusFont);
    }
}

// The line under the chart appears at the first click, in a face the chart
// may not have used yet: loaded after the window's first frame instead, so
// the first click shows as fast as the next.
void ScoreWindow::prepareStatusFont()
{
    loadFaces({ m_statusLine->font() }, u'分');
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

        controls.name = new NameLabel(this);
        controls.name->setObjectName(u"透明标签%1"_s.arg(slot));
        m_design.setFont(controls.name, nameFont);
        controls.name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        controls.name->setWordWrap(true);
        setTextColour(controls.name, Qt::black);
        controls.name->hide();
        m_design.place(controls.name, { 0, 0, ChartGeometry::slotWidth, ChartGeometry::nameHeight });
        controls.score = createLabel(m_design, this, u"透明标签%1"_s.arg(slot + 10), scoreFont, Qt::AlignCenter, false);
        m_design.place(controls.score, { 0, 0, ChartGeometry::slotWidth, ChartGeometry::scoreHeight });

        controls.plus = createButton(u"按钮%1"_s.arg(slot), u"+"_s);
        controls.minus = createButton(u"按钮%1"_s.arg(slot + 10), u"-"_s);
        // A stored score shows through the scores' change, here and in every other view.
        connect(
            controls.plus, &QPushButton::clicked, this, [this, slot] { showOutcome(m_scoreboard.addPoints(slot)); });
        connect(controls.minus, &QPushButton::clicked, this,
            [this, slot] { showOutcome(m_scoreboard.deductPoints(slot)); });
    }

    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(u"上一步"_s);
    m_statusLine->setAlignment(Qt::AlignCenter);
    m_design.setFont(m_statusLine, pixelFont(u"黑体"_s, statusPixelSize, true));
    setTextColour(m_statusLine, QColor(0x8a, 0x10, 0x10));
    m_design.place(m_statusLine, statusLineDesign);
    m_statusLine->hide();
}

void ScoreWindow::createShortcuts()
{
    const auto add = [this](const QKeySequence &keys, auto slot) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { undoOrRedo(true); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { undoOrRedo(false); });
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { undoOrRedo(false); });
    add(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { exportResults(); });
}

void ScoreWindow::undoOrRedo(bool undoing)
{
    // A step passed over changes no score but says so on the status line.
    const Outcome outcome = undoing ? m_scoreboard.undo() : m_scoreboard.redo();
    showStatusLine();
    showOutcome(outcome);
}

void ScoreWindow::showStatusLine()
{
    const QString text = m_scoreboard.statusLine();
    m_statusLine->setText(text);
    m_statusLine->setVisible(!text.isEmpty());
}

void ScoreWindow::exportResults()
{
    // The kind follows the filter chosen in the dialog, .xlsx first.
    const QString proposed = ProgramPaths::join(
        ProgramPaths::workingDirectory(), ResultsExport::suggestedName(QDateTime::currentDateTime()));
    const QString target = m_chooseExportFile ? m_chooseExportFile(proposed) : chooseExportFile(proposed);
    if (target.isEmpty())
        return;
    const Outcome written = ResultsExport::write(m_connection, target, loadPicture(u"banner.jpg"_s));
    showOutcome(written);
    if (written)
        MessageBox::inform(this, u"提示"_s, ResultsExport::savedMessage(target));
}

QString ScoreWindow::chooseExportFile(const QString &proposed)
{
    ExportFileDialog dialog(this, proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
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
