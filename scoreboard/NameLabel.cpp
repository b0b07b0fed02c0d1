#include "NameLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace {

// Chinese names lie close: a small gap between lines instead of the font's
// own line spacing, which is half a character high for CJK faces.
int lineStepFor(int pixelSize)
{
    return pixelSize + std::max(2, pixelSize / 8);
}

QStringList characters(const QString &text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        result << text.mid(start, finder.position() - start);
        start = finder.position();
    }
    return result;
}

QStringList breakLines(const QStringList &chars, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    QString line;
    for (const QString &c : chars) {
        if (!line.isEmpty() && metrics.horizontalAdvance(line + c) > width) {
            lines << line;
            line.clear();
        }
        line += c;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

} // namespace

NameFit fitName(const QString &name, const QFont &base, const QSize &box, int smallest)
{
    const QStringList chars = characters(name.trimmed());
    NameFit fit;
    fit.font = base;
    const int largest = base.pixelSize() > 0 ? base.pixelSize() : QFontInfo(base).pixelSize();
    for (int size = largest; size >= std::min(smallest, largest); --size) {
        fit.font.setPixelSize(size);
        fit.lines = breakLines(chars, QFontMetrics(fit.font), box.width());
        fit.lineStep = lineStepFor(size);
        if (fit.lines.size() * fit.lineStep <= box.height())
            return fit;
    }
    // Longer than any name a roster should hold: as much as the label takes.
    fit.whole = false;
    const qsizetype rows = std::max<qsizetype>(1, box.height() / fit.lineStep);
    if (fit.lines.size() > rows) {
        fit.lines = fit.lines.mid(0, rows);
        fit.lines.last() = QFontMetrics(fit.font).elidedText(fit.lines.last() + u"……"_s, Qt::ElideRight, box.width());
    }
    return fit;
}

NameLabel::NameLabel(QWidget *parent)
    : QLabel(parent)
{
    // Only the letters: the chart's background shows through around them.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
    setFrameShape(QFrame::NoFrame);
    setTextFormat(Qt::PlainText);
}

NameFit NameLabel::fit() const
{
    const int smallest = std::max(1, font().pixelSize() * smallestOf29 / 29);
    return fitName(text(), font(), size(), smallest);
}

void NameLabel::paintEvent(QPaintEvent *)
{
    const NameFit fit = this->fit();
    QPainter painter(this);
    painter.setFont(fit.font);
    painter.setPen(palette().color(QPalette::WindowText));
    // A CJK character's ink fills its size from the line's top, at about 0.88 of it above the baseline.
    const int ascent = int(fit.font.pixelSize() * 0.88 + 0.5);
    int top = 0;
    for (const QString &line : fit.lines) {
        const int left = (width() - QFontMetrics(fit.font).horizontalAdvance(line)) / 2;
        painter.drawText(QPoint(left, top + ascent), line);
        top += fit.lineStep;
    }
}
