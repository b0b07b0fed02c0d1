#include "BuzzerOverlay.h"

#include "DesignLayout.h"
#include "PixelFont.h"
#include "PlateLabel.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int winnerPixelSize = 72;
constexpr int listPixelSize = 24;
constexpr int smallestListPixelSize = 14;

// The round's place lies between the title strip and the question's first
// line, beside the type line's words: the question text never reaches it.
// With the answer up the winner keeps above the answer card's ribbon.
const QRect winnerPlace { 748, 126, 257, 104 };
const QRect winnerOverAnswer { 748, 126, 257, 60 };
// The later presses and false starts: one line under the type line.
const QRect listRow { 253, 191, 490, 39 };
constexpr int listGap = 6;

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

// The largest size up to `largest` at which the text fits in one line.
QFont fittingFont(const QFont &base, const QString &text, int width, int largest, int smallest, int step)
{
    QFont font = base;
    for (int size = largest; size >= smallest; size -= step) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= width)
            break;
    }
    return font;
}

// The lines of a list side by side: the row has room for one line.
QString oneLine(const QString &lines)
{
    return QString(lines).replace(u'\n', u"　"_s);
}

} // namespace

BuzzerOverlay::BuzzerOverlay(QWidget *window, DesignLayout &design)
    : m_design(design)
{
    m_winner = addLabel(
        window, design, u"抢答胜者"_s, winnerPlace, { QColor(190, 20, 20, 235), Qt::white, 14 }, winnerPixelSize);
    m_order = addLabel(window, design, u"抢答顺序"_s, listRow,
        { QColor(255, 255, 255, 235), QColor(0x20, 0x20, 0x20), 10 }, listPixelSize);
    m_falseStarts = addLabel(
        window, design, u"抢答抢跑"_s, listRow, { QColor(255, 236, 180, 235), QColor(0xb0, 0, 0), 10 }, listPixelSize);
    m_status = addLabel(window, design, u"抢答器状态"_s, { 253, 738, 752, 28 },
        { QColor(255, 255, 255, 220), QColor(0xb0, 0, 0), 0 }, 12);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void BuzzerOverlay::show(const BuzzerView &view)
{
    const bool firstPress = m_winner->text().isEmpty() && !view.winner.isEmpty();
    m_view = view;
    placeWinner();
    placeLists();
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

void BuzzerOverlay::setAnswerShown(bool shown)
{
    if (shown == m_answerShown)
        return;
    m_answerShown = shown;
    placeWinner();
}

void BuzzerOverlay::placeWinner()
{
    const QRect place = m_answerShown ? winnerOverAnswer : winnerPlace;
    m_design.place(m_winner, place);
    if (m_view.winner.isEmpty())
        return;
    // CJK lines take about 1.4 times their size: the name keeps inside the plate's height.
    const int largest = std::min(winnerPixelSize, place.height() * 7 / 10);
    m_design.setFont(m_winner, fittingFont(m_winner->font(), m_view.winner, place.width() - 16, largest, 16, 2));
}

// The later presses on the left of the row, the false starts on its right,
// each as wide as its words ask, so both shrink alike; either takes the
// whole row alone.
void BuzzerOverlay::placeLists()
{
    const QString order = oneLine(m_view.order);
    const QString falseStarts = oneLine(m_view.falseStarts);
    QRect orderPlace = listRow;
    QRect falseStartsPlace = listRow;
    if (!order.isEmpty() && !falseStarts.isEmpty()) {
        QFont font = m_order->font();
        font.setPixelSize(listPixelSize);
        const QFontMetrics metrics(font);
        const qreal orderShare = qreal(metrics.horizontalAdvance(order))
            / (metrics.horizontalAdvance(order) + metrics.horizontalAdvance(falseStarts));
        orderPlace.setWidth(int((listRow.width() - listGap) * orderShare));
        falseStartsPlace.setLeft(orderPlace.right() + 1 + listGap);
    }
    placeList(m_order, orderPlace, order);
    placeList(m_falseStarts, falseStartsPlace, falseStarts);
}

void BuzzerOverlay::placeList(QLabel *label, const QRect &place, const QString &line)
{
    m_design.place(label, place);
    if (line.isEmpty())
        return;
    m_design.setFont(
        label, fittingFont(label->font(), line, place.width() - 12, listPixelSize, smallestListPixelSize, 1));
}

void BuzzerOverlay::showText(QLabel *label, const QString &text)
{
    label->setText(label == m_status || label == m_winner ? text : oneLine(text));
    label->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        label->raise();
}
