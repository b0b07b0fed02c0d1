// Feeds arbitrary bytes to the .xls reader. FreeXL opens files only, so each
// input goes into one anonymous in-memory file, opened through /proc: nothing
// is left behind, also when a crash ends the process.
#include "XlsReader.h"

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const int fd = memfd_create("quizhost-fuzz-xls", 0);
    static const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0)
        return 0;
    if (pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    XlsReader().read(path);
    return 0;
}
