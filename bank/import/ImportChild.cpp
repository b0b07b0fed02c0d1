#include "ImportChild.h"

#include "ImportChildOutput.h"

#include <cerrno>
#include <csignal>
#include <new>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace ImportChild {

namespace {

// Twice the parent's wall-clock limit: only an orphaned child meets it.
constexpr rlim_t cpuSeconds = 60;

// The bytes of address space the process has mapped, from /proc/self/statm
// (its first field, in pages); 0 when it cannot be read. No allocation: the
// limit is set before the heap is trusted with anything.
std::size_t mappedBytes()
{
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128];
    const ssize_t size = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (size <= 0)
        return 0;
    std::size_t pages = 0;
    for (ssize_t i = 0; i < size && text[i] >= '0' && text[i] <= '9'; ++i)
        pages = pages * 10 + std::size_t(text[i] - '0');
    return pages * std::size_t(::sysconf(_SC_PAGESIZE));
}

// Lowers a limit, soft and hard, never raising what the process was given.
bool lowerLimit(int resource, rlim_t value)
{
    rlimit limit {};
    if (::getrlimit(resource, &limit) != 0)
        return false;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < value)
        value = limit.rlim_max;
    limit.rlim_cur = value;
    limit.rlim_max = value;
    return ::setrlimit(resource, &limit) == 0;
}

[[noreturn]] void outOfMemory()
{
    ::_exit(outOfMemoryStatus);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

bool limitProcess(std::size_t budget)
{
    // A parent that dies (or is killed) takes its reader along.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    lowerLimit(RLIMIT_CORE, 0); // a reader killed for its size leaves no core of that size
    lowerLimit(RLIMIT_CPU, cpuSeconds);
    // The sanitizers of a test build map terabytes of shadow before main():
    // the budget is counted from what is mapped now, whatever that is.
    const std::size_t mapped = mappedBytes();
    return mapped > 0 && lowerLimit(RLIMIT_AS, rlim_t(mapped + budget));
}

int run(const QString &path, const Reader &reader)
{
    // Without the address-space limit the readers' own budgets still hold.
    limitProcess();
    std::set_new_handler(&outOfMemory);
    QByteArray output;
    try {
        output = ImportChildOutput::encode(reader(path));
    } catch (const std::bad_alloc &) {
        outOfMemory();
    }
    return writeAll(STDOUT_FILENO, output) ? 0 : 1;
}

} // namespace ImportChild
