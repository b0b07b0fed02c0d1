#pragma once

#include <QtGlobal>

// The program's own time base: the steady clock's milliseconds, which never
// jump with the wall clock. The buzzers and the phones both count in it.
qint64 steadyMilliseconds();
