#include "TransparentLabel.h"

TransparentLabel::TransparentLabel(QWidget *parent)
    : QLabel(parent)
{
    // Whatever lies beneath (a card, the window's background picture) must
    // show through around the letters.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
    setFrameShape(QFrame::NoFrame);
    // Questions and answers are shown exactly as stored, even when they
    // contain something that looks like markup.
    setTextFormat(Qt::PlainText);
}
