/*
 * Tests prefaultBackingStore. On a shown but unpainted window it must leave a backing store of the
 * window's size, with every page of its image buffer resident, and the first paint must reuse that
 * buffer. Windows destroyed right after prefaulting must cause no harm by the time the global
 * thread pool has finished.
 */
#include "BackingStorePrefault.h"

#include <QBackingStore>
#include <QImage>
#include <QTest>
#include <QThreadPool>
#include <QWidget>

#include <memory>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The buffer the window's first paint will draw into.
const QImage *paintBuffer(QWidget &window)
{
    // Null when there is no backing store yet or its paint device is not a QImage.
    QPaintDevice *device = window.backingStore() ? window.backingStore()->paintDevice() : nullptr;
    return device && device->devType() == QInternal::Image ? static_cast<const QImage *>(device) : nullptr;
}

// How many pages of the buffer are not in memory yet.
int pagesMissing(const QImage &buffer)
{
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    // mincore needs a page-aligned start, so the start is rounded down; with 4096-byte pages,
    // 0x10234 becomes 0x10000.
    const quintptr first = quintptr(buffer.constBits()) & ~(page - 1);
    const quintptr end = quintptr(buffer.constBits()) + quintptr(buffer.sizeInBytes());
    // One status byte per page, with the span rounded up to whole pages.
    std::vector<unsigned char> resident((end - first + page - 1) / page);
    if (mincore(reinterpret_cast<void *>(first), end - first, resident.data()) != 0)
        return -1;
    // The low bit of each byte is set for a resident page; -1 above means mincore itself failed.
    return int(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return !(r & 1); }));
}

} // namespace

class TestBackingStorePrefault : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bufferIsReadyBeforeTheFirstPaint();
    void windowGoneBeforeTheMappingIsNoHarm();
};

void TestBackingStorePrefault::bufferIsReadyBeforeTheFirstPaint()
{
    QWidget window;
    window.resize(1024, 768);
    window.show();
    // Shown, not yet painted: the toolkit makes the buffer at the first paint.
    QVERIFY(!window.backingStore()->size().isValid() || window.backingStore()->size() != window.size());

    prefaultBackingStore(window);
    QCOMPARE(window.backingStore()->size(), window.size());
    const QImage *buffer = paintBuffer(window);
    QVERIFY(buffer);
    QCOMPARE(buffer->size(), window.size());
    // Waits for any work in the global pool to finish before the pages are counted.
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(pagesMissing(*buffer), 0);

    // The paint draws into that same buffer.
    const uchar *bits = buffer->constBits();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.repaint();
    // The same bits pointer shows that the paint did not replace the prefaulted buffer.
    QCOMPARE(paintBuffer(window)->constBits(), bits);
}

void TestBackingStorePrefault::windowGoneBeforeTheMappingIsNoHarm()
{
    for (int i = 0; i < 20; ++i) {
        auto window = std::make_unique<QWidget>();
        window->resize(800, 600);
        window->show();
        prefaultBackingStore(*window);
        window.reset();
    }
    QThreadPool::globalInstance()->waitForDone();
}

QTEST_MAIN(TestBackingStorePrefault)
#include "tst_backingstoreprefault.moc"
