// Feeds arbitrary bytes to the .xls reader. FreeXL opens files only, so each
// input goes through one scratch file in memory-backed /dev/shm.
#include "XlsReader.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = QStringLiteral("/dev/shm/quizhost-fuzz-xls-%1.xls").arg(getpid());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();
    XlsReader().read(path);
    return 0;
}
