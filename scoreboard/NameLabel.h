#pragma once

#include <QFont>
#include <QLabel>
#include <QStringList>

// How a name is drawn in its label: in the label's own font when the name
// fits whole, otherwise in the largest smaller size at which it does, the
// characters filling each line across the label's width.
struct NameFit
{
    QFont font;
    QStringList lines;
    int lineStep = 0; // pixels from one line's top to the next
    bool whole = true; // false: even the smallest size cut the name short
};

// `smallest` is the least pixel size worth drawing at.
NameFit fitName(const QString &name, const QFont &base, const QSize &box, int smallest);

// A scoreboard name under its bar: only its text, over the window's
// background, the whole name inside the label however long it is.
class NameLabel final : public QLabel
{
    Q_OBJECT
public:
    explicit NameLabel(QWidget *parent = nullptr);

    // The smallest size, as a share of the label's own font size: 18 of 29
    // keeps a name of twelve characters whole and readable from the hall.
    static constexpr int smallestOf29 = 18;

    NameFit fit() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
