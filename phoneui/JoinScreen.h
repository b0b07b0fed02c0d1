#pragma once

#include <QKeyCombination>

#include "DesignLayout.h"
#include "PhoneControl.h"

#include <QDialog>
#include <QList>

class QLabel;
class QrCodeView;

// "扫码加入": over the whole contest screen, one QR code per team with the
// team's name in its colour, and the program's address, large enough to be
// scanned from the back of the hall. Without codes (the phones off, no
// roster) it says why instead. Esc and F6 close it.
class JoinScreen final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JoinScreen)
public:
    // Its key, system-wide as F5 is for the cover.
    static constexpr QKeyCombination keys { Qt::Key_F6 };

    explicit JoinScreen(QWidget *contestScreen);

    // address: where the phones reach the program, e.g. "http://192.168.1.20:8765";
    // problem: shown instead of the codes when there are none.
    void showCodes(const QList<JoinCode> &codes, const QString &address, const QString &problem);

    // Columns and rows of cards for this many codes in an area: the grid
    // that gives each code the largest square.
    static QSize gridFor(int count, const QSize &area, int nameHeight);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Card
    {
        QrCodeView *code = nullptr;
        QLabel *name = nullptr;
    };

    void layOut();

    QLabel *m_title = nullptr;
    QLabel *m_footer = nullptr;
    QLabel *m_problem = nullptr;
    QList<Card> m_cards;
    DesignLayout m_design; // for the placement only: the screen is laid out for its own size
};
