#pragma once

#include "SheetImport.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// What the import child (`quizhost --import-child FILE`) writes to its
// parent: the grid it read or the reader's refusal, length-prefixed so that
// the parent can check every count against the bytes it really got.
//
//   "QHI1", then 'G' and the title row and question rows, each a cell count
//   and its cells; or 'E' and the message. Counts and lengths are 32-bit
//   little-endian; cells and the message UTF-8.
//
// The parent trusts nothing in it: a short, long or garbled output is no
// result at all.
namespace ImportChildOutput {

QByteArray encode(const SheetImport::Result &result);
std::optional<SheetImport::Result> decode(QByteArrayView bytes);

} // namespace ImportChildOutput
