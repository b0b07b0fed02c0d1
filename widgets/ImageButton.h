#pragma once

#include <QAbstractButton>

// A button drawn entirely from two pictures of the artwork: "<name>.svg"
// normally and "<name>-hover.svg" while the pointer is over it or it is down.
// Its words are in the pictures; they are also its accessible name.
class ImageButton final : public QAbstractButton
{
    Q_OBJECT
public:
    ImageButton(const QString &artworkName, const QString &words, QWidget *parent = nullptr);

    QString artworkName() const { return m_artworkName; }
    // Lit while the pointer is over it, while it is down, and while it is current.
    bool isHighlighted() const;
    // Current: what the button chose holds now, however it was chosen.
    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    // The picture's own size.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_artworkName;
    bool m_hovered = false;
    bool m_current = false;
};
