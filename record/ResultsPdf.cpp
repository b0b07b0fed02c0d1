#include "ResultsPdf.h"

#include "ResultsData.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Page units are points (1/72 inch): A4 is 595 x 842.
constexpr int pointsPerInch = 72;
constexpr qreal margin = 40;
const QColor ink(0x20, 0x20, 0x20);
const QColor rule(0xb0, 0xb0, 0xb0);
const QColor barRed(0xc8, 0x10, 0x1e);

QFont pageFont(qreal pointSize, bool bold = false)
{
    QFont font(u"Noto Sans CJK SC"_s);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// Draws the title picture across the page; returns the height used.
qreal drawTitle(QPainter &painter, const QByteArray &titlePicture, qreal width)
{
    const QImage picture = QImage::fromData(titlePicture);
    if (picture.isNull())
        return 0;
    const qreal height = width * picture.height() / picture.width();
    painter.drawImage(QRectF(margin, margin, width, height), picture);
    return height;
}

qreal drawHeading(QPainter &painter, const ResultsData &data, qreal top, qreal width)
{
    painter.setPen(ink);
    painter.setFont(pageFont(22, true));
    painter.drawText(QRectF(margin, top, width, 34), Qt::AlignHCenter | Qt::AlignVCenter, u"比赛成绩"_s);
    painter.setFont(pageFont(11));
    const QString date = data.madeAt.toString(u"yyyy年M月d日 HH:mm"_s);
    painter.drawText(QRectF(margin, top + 36, width, 18), Qt::AlignHCenter | Qt::AlignVCenter, date);
    return 60;
}

qreal drawTable(QPainter &painter, const ResultsData &data, qreal top, qreal width, qreal room)
{
    const int rows = int(data.standings.size()) + 1;
    const qreal rowHeight = std::clamp(room / rows, 8.0, 22.0);
    const qreal columns[] = { width * 0.2, width * 0.55, width * 0.25 };
    const QStringList header = Results::standingsHeader();
    painter.setFont(pageFont(std::min(rowHeight * 0.55, 12.0), true));
    auto drawRow = [&](qreal y, const QStringList &cells) {
        qreal x = margin;
        for (int c = 0; c < 3; ++c) {
            painter.drawText(QRectF(x + 6, y, columns[c] - 12, rowHeight),
                Qt::AlignVCenter | (c == 1 ? Qt::AlignLeft : Qt::AlignHCenter), cells.at(c));
            x += columns[c];
        }
    };
    painter.setPen(ink);
    drawRow(top, header);
    painter.setFont(pageFont(std::min(rowHeight * 0.55, 12.0)));
    for (int i = 0; i < data.standings.size(); ++i) {
        const Standing &s = data.standings.at(i);
        drawRow(top + rowHeight * (i + 1), { QString::number(s.place), s.team, QString::number(s.score) });
    }
    painter.setPen(QPen(rule, 0.6));
    for (int i = 0; i <= rows; ++i)
        painter.drawLine(QPointF(margin, top + rowHeight * i), QPointF(margin + width, top + rowHeight * i));
    painter.setPen(QPen(ink, 1.2));
    painter.drawLine(QPointF(margin, top + rowHeight), QPointF(margin + width, top + rowHeight));
    return rowHeight * rows;
}

// The scoreboard's chart: one red bar per team on a common baseline, in the
// score table's order, the score above and the name under each bar.
void drawChart(QPainter &painter, const ResultsData &data, const QRectF &area)
{
    const int n = int(data.teams.size());
    if (n == 0)
        return;
    qint64 highest = 0;
    for (const Standings::Team &team : data.teams)
        highest = std::max(highest, team.score);
    const qreal labelHeight = 16;
    const qreal nameHeight = 30;
    const qreal baseline = area.bottom() - nameHeight;
    const qreal fullBar = baseline - area.top() - labelHeight;
    const qreal step = area.width() / n;
    const qreal barWidth = std::min(step * 0.6, 57.0);
    painter.setPen(QPen(barRed, 1));
    painter.drawLine(QPointF(area.left(), baseline), QPointF(area.right(), baseline));
    for (int i = 0; i < n; ++i) {
        const Standings::Team &team = data.teams.at(i);
        const qreal centre = area.left() + step * (i + 0.5);
        // Below zero the bar is not drawn, as on the scoreboard.
        const qreal height = highest > 0 && team.score > 0 ? fullBar * team.score / highest : 0;
        const QRectF bar(centre - barWidth / 2, baseline - height, barWidth, height);
        QLinearGradient stripe(bar.topLeft(), bar.topRight());
        stripe.setColorAt(0, barRed.darker(130));
        stripe.setColorAt(0.45, barRed.lighter(135));
        stripe.setColorAt(1, barRed.darker(130));
        painter.fillRect(bar, stripe);
        painter.setPen(ink);
        painter.setFont(pageFont(10));
        painter.drawText(QRectF(centre - step / 2, bar.top() - labelHeight, step, labelHeight),
            Qt::AlignHCenter | Qt::AlignBottom, QString::number(team.score));
        painter.drawText(QRectF(centre - step / 2, baseline + 2, step, nameHeight - 2),
            Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, team.name);
    }
}

} // namespace

Outcome ResultsPdf::write(const ResultsData &data, const QByteArray &titlePicture, QIODevice &out)
{
    QPdfWriter writer(&out);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(pointsPerInch);
    writer.setTitle(u"比赛成绩"_s);
    writer.setCreator(u"quizhost"_s);

    QPainter painter;
    if (!painter.begin(&writer))
        return Outcome::failure(u"无法生成PDF文件"_s);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF page(0, 0, writer.width(), writer.height());
    const qreal width = page.width() - 2 * margin;

    qreal top = margin + drawTitle(painter, titlePicture, width) + 12;
    top += drawHeading(painter, data, top, width) + 8;
    const qreal bottom = page.height() - margin;
    const qreal chartHeight = std::min<qreal>(260, (bottom - top) * 0.5);
    top += drawTable(painter, data, top, width, bottom - top - chartHeight - 24) + 24;
    drawChart(painter, data, QRectF(margin, top, width, std::max<qreal>(bottom - top, 60)));
    if (!painter.end())
        return Outcome::failure(u"无法生成PDF文件"_s);
    return Outcome::success();
}
