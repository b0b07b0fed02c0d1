#include "BackingStorePrefault.h"

#include <QBackingStore>
#include <QImage>
#include <QThreadPool>
#include <QWidget>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

void mapPages(quintptr start, quintptr end)
{
#ifdef Q_OS_LINUX
    // Linux 5.14; an older system refuses it and the first paint maps the
    // pages as before.
    constexpr int populateWrite = 23; // MADV_POPULATE_WRITE
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr first = start & ~(page - 1);
    madvise(reinterpret_cast<void *>(first), end - first, populateWrite);
#else
    Q_UNUSED(start);
    Q_UNUSED(end);
#endif
}

} // namespace

void prefaultBackingStore(QWidget &window)
{
    QBackingStore *store = window.backingStore();
    if (!store || !window.isWindow())
        return;
    // The size the first paint asks for: made now, the paint finds it ready.
    if (store->size() != window.size())
        store->resize(window.size());
    QPaintDevice *device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto *image = static_cast<const QImage *>(device);
    const auto start = quintptr(image->constBits());
    const qsizetype bytes = image->sizeInBytes();
    if (!start || bytes <= 0)
        return;
    // Only addresses cross: the other thread never reads or writes the buffer.
    QThreadPool::globalInstance()->start([start, end = start + quintptr(bytes)] { mapPages(start, end); });
}
