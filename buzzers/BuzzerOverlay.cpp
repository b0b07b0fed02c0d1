#include "BuzzerOverlay.h"

#include "DesignLayout.h"
#include "PixelFont.h"
#include "PlateLabel.h"

#include <QFontMetrics>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

constexpr int winnerPixelSize = 72;

struct Look
{
    QColor plate;
    QColor text;
    int cornerRadius;
};

QLabel *addLabel(
    QWidget *window, DesignLayout &design, const QString &name, const QRect &place, const Look &look, int pixelSize)
{
    auto *label = new PlateLabel(look.plate, look.text, look.cornerRadius, window);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    design.place(label, place);
    design.setFont(label, pixelFont(window->font().family(), pixelSize, true));
    label->hide();
    return label;
}

// The largest size up to the design's that fits a tie of several names.
QFont fittingWinnerFont(const QFont &base, const QString &text, int width)
{
    QFont font = base;
    for (int size = winnerPixelSize; size > 16; size -= 4) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= width)
            break;
    }
    return font;
}

} // namespace

BuzzerOverlay::BuzzerOverlay(QWidget *window, DesignLayout &design)
    : m_design(design)
{
    m_winner = addLabel(window, design, u"抢答胜者"_s, { 760, 192, 240, 104 },
        { QColor(190, 20, 20, 235), Qt::white, 14 }, winnerPixelSize);
    m_order = addLabel(window, design, u"抢答顺序"_s, { 760, 300, 240, 150 },
        { QColor(255, 255, 255, 235), QColor(0x20, 0x20, 0x20), 10 }, 24);
    m_falseStarts = addLabel(window, design, u"抢答抢跑"_s, { 760, 454, 240, 96 },
        { QColor(255, 236, 180, 235), QColor(0xb0, 0, 0), 10 }, 24);
    m_status = addLabel(window, design, u"抢答器状态"_s, { 253, 738, 752, 28 },
        { QColor(255, 255, 255, 220), QColor(0xb0, 0, 0), 0 }, 12);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void BuzzerOverlay::show(const BuzzerView &view)
{
    const bool firstPress = m_winner->text().isEmpty() && !view.winner.isEmpty();
    if (!view.winner.isEmpty()) {
        const int width = m_design.designGeometry(m_winner).width() - 16;
        m_design.setFont(m_winner, fittingWinnerFont(m_winner->font(), view.winner, width));
    }
    showText(m_winner, view.winner);
    showText(m_order, view.order);
    showText(m_falseStarts, view.falseStarts);
    showText(m_status, view.status);
    // The winner goes to the screen now, not after the rest of the burst:
    // with several keyboards every later press of it first makes the toolkit
    // fetch the keymap again from the X server. The rest follows as usual.
    if (firstPress)
        m_winner->repaint();
}

void BuzzerOverlay::showText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        label->raise();
}
