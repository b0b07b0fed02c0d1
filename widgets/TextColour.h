#pragma once

#include <QColor>

class QLabel;

// A label's text colour, set through its palette: no style sheet, whose
// style object each window would otherwise have to make.
void setTextColour(QLabel *label, const QColor &colour);
