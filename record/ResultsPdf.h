#pragma once

#include "Outcome.h"

#include <QByteArray>

class QIODevice;
struct ResultsData;

namespace ResultsPdf {

// One A4 portrait page to print or hang up: the title picture, the date, the
// standings as a table and as the scoreboard's bar chart, all drawn as
// vectors and text whose characters copy as they were written.
Outcome write(const ResultsData &data, const QByteArray &titlePicture, QIODevice &out);

} // namespace ResultsPdf
