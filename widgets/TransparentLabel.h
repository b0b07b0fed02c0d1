#pragma once

#include <QLabel>

// A label that draws only its text over whatever lies beneath it.
class TransparentLabel final : public QLabel
{
    Q_OBJECT
public:
    explicit TransparentLabel(QWidget *parent = nullptr);
};
