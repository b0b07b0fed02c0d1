/*
 * A frameless full-screen dialog over the contest screen that shows one QR code per team on a
 * white card, between a title and a footer that gives the address. showCodes replaces the cards
 * and calls layOut, which scales fonts from the height, picks a grid with gridFor and puts each
 * name under its code. paintEvent then draws a card behind each pair. With no codes, the problem
 * text fills the area instead.
 */
#include "JoinScreen.h"

#include "PixelFont.h"
#include "QrCodeView.h"
#include "ScreenPlacement.h"
#include "ScreenSettings.h"
#include "TextColour.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QColor background(0x16, 0x24, 0x3a);
const QColor cardColour(Qt::white);

} // namespace

JoinScreen::JoinScreen(QWidget *contestScreen)
    : QDialog(contestScreen, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(u"JoinScreen"_s);
    setAccessibleName(u"扫码加入"_s);
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_title = new QLabel(u"扫码加入"_s, this);
    m_title->setObjectName(u"扫码加入标题"_s);
    m_title->setAlignment(Qt::AlignCenter);
    setTextColour(m_title, Qt::white);
    m_footer = new QLabel(this);
    m_footer->setObjectName(u"扫码加入说明"_s);
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setWordWrap(true);
    setTextColour(m_footer, QColor(0xe8, 0xe8, 0xe8));
    m_problem = new QLabel(this);
    m_problem->setObjectName(u"扫码加入提示"_s);
    m_problem->setAlignment(Qt::AlignCenter);
    m_problem->setWordWrap(true);
    setTextColour(m_problem, QColor(0xff, 0xd0, 0x60));

    // Full screen on the contest screen's screen, as the cover.
    ScreenPlacement::fillContestScreen(this, contestScreen, m_design, readScreenSettings().screen);
}

void JoinScreen::showCodes(const QList<JoinCode> &codes, const QString &address, const QString &problem)
{
    // Old cards are deleted before new ones are made, so a repeated showCodes never stacks
    // widgets.
    for (const Card &card : std::as_const(m_cards)) {
        delete card.code;
        delete card.name;
    }
    m_cards.clear();
    const QString where = address.isEmpty() ? QString() : u"本机地址：%1　　"_s.arg(address);
    m_footer->setText(where + u"手机连上本场的无线网络，扫描本队的二维码　　Esc 或 F6 返回"_s);
    // With codes, the problem text is cleared and hidden, so only layOut's empty branch ever
    // places it.
    m_problem->setText(codes.isEmpty() ? problem : QString());
    m_problem->setVisible(codes.isEmpty());
    for (const JoinCode &code : codes) {
        Card card;
        card.code = new QrCodeView(this);
        card.code->setObjectName(u"二维码"_s);
        card.code->setLink(code.link);
        card.code->setAccessibleDescription(u"%1的二维码"_s.arg(code.team));
        // The full name is kept as the accessible name because layOut elides the visible text to
        // the code's width and reads the name back from there.
        card.name = new QLabel(code.team, this);
        card.name->setObjectName(u"队名"_s);
        card.name->setAlignment(Qt::AlignCenter);
        card.name->setAccessibleName(code.team);
        setTextColour(card.name, code.colour.isValid() ? code.colour : QColor(Qt::black));
        card.code->show();
        card.name->show();
        m_cards.append(card);
    }
    layOut();
}

QSize JoinScreen::gridFor(int count, const QSize &area, int nameHeight)
{
    if (count <= 0)
        return { 0, 0 };
    // Tries every column count and keeps the one with the largest square side; on a tie the fewer
    // columns win. Example: 10 codes in 1600×900 with names 40 high give 4×3 min(400, 260)=260,
    // 5×2 min(320, 410)=320 and 6×2 min(266, 410)=266, so 5×2 wins.
    QSize best(1, count);
    int bestSide = -1;
    for (int columns = 1; columns <= count; ++columns) {
        const int rows = (count + columns - 1) / columns;
        const int side = std::min(area.width() / columns, area.height() / rows - nameHeight);
        if (side > bestSide) {
            bestSide = side;
            best = QSize(columns, rows);
        }
    }
    return best;
}

void JoinScreen::layOut()
{
    // unit is a fortieth of the height but at least 8 px, and every font, margin and band scales
    // with it; e.g. 1080 px high gives unit 27 and a 54 px title font.
    const int unit = std::max(8, height() / 40); // readable from the back of the hall
    const QString family = font().family();
    m_title->setFont(pixelFont(family, unit * 2, true));
    m_footer->setFont(pixelFont(family, unit, true));
    const int titleHeight = unit * 3;
    const int footerHeight = unit * 3;
    m_title->setGeometry(0, unit / 2, width(), titleHeight);
    m_footer->setGeometry(unit, height() - footerHeight - unit / 2, width() - 2 * unit, footerHeight);
    // The codes' area lies between the title and footer bands, with one unit of margin all round.
    const QRect area(unit, titleHeight + unit, width() - 2 * unit, height() - titleHeight - footerHeight - 2 * unit);
    if (m_cards.isEmpty()) {
        m_problem->setFont(pixelFont(family, unit * 3 / 2, true));
        m_problem->setGeometry(area);
        return;
    }

    const int nameHeight = unit * 2;
    const QSize grid = gridFor(int(m_cards.size()), area.size(), nameHeight);
    const int cellWidth = area.width() / grid.width();
    const int cellHeight = area.height() / grid.height();
    const int gap = unit / 2;
    // The square side is the cell width, or the cell height minus the name, whichever is smaller,
    // less a gap on each side and never negative.
    const int side = std::max(0, std::min(cellWidth, cellHeight - nameHeight) - 2 * gap);
    // The last row centred when it is not full.
    for (int i = 0; i < int(m_cards.size()); ++i) {
        const int row = i / grid.width();
        const int column = i % grid.width();
        const int inRow = std::min(grid.width(), int(m_cards.size()) - row * grid.width());
        // E.g. 5 columns of 300 px in 1500 px, with 3 cards in the last row: rowLeft is
        // area.left() + (1500 − 900)/2, 300 px in.
        const int rowLeft = area.left() + (area.width() - inRow * cellWidth) / 2;
        const QRect cell(rowLeft + column * cellWidth, area.top() + row * cellHeight, cellWidth, cellHeight);
        const int left = cell.left() + (cell.width() - side) / 2;
        const int top = cell.top() + (cell.height() - side - nameHeight) / 2;
        m_cards[i].code->setGeometry(left, top, side, side);
        QLabel *name = m_cards[i].name;
        name->setFont(pixelFont(family, unit * 3 / 2, true));
        name->setGeometry(left, top + side, side, nameHeight);
        name->setText(QFontMetrics(name->font()).elidedText(name->accessibleName(), Qt::ElideRight, side));
    }
    update();
}

// Each code with its name on a white card: the quiet zone and the name's colour need a light ground.
void JoinScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), background);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Card &card : m_cards) {
        const QRect box = card.code->geometry().united(card.name->geometry()).adjusted(-4, -4, 4, 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(cardColour);
        painter.drawRoundedRect(box, 8, 8);
    }
}

void JoinScreen::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layOut();
}

void JoinScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // F6 is a system-wide key: the screen may open while another program has the focus.
    raise();
    activateWindow();
}

void JoinScreen::keyPressEvent(QKeyEvent *event)
{
    // Where F6 is no system-wide key it comes here, and closes as it opened.
    if (event->key() == Qt::Key_F6 && !(event->modifiers() & ~Qt::KeypadModifier)) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}
