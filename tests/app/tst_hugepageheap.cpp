#include "HugePageHeap.h"

#include <QFile>
#include <QTest>

#include <cstdlib>
#include <cstring>

// The heap's reservation must really be marked for huge pages, and stay an
// ordinary heap: blocks from it hold what is written into them.
class TestHugePageHeap : public QObject
{
    Q_OBJECT

private slots:
    void reservedHeapIsMarkedForHugePages();
};

namespace {

// Kilobytes of the process's mappings that are advised for huge pages.
qint64 hugePageAdvisedKb()
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    qint64 total = 0;
    qint64 size = 0;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        if (line.startsWith("Size:"))
            size = line.mid(5).trimmed().split(' ').constFirst().toLongLong();
        else if (line.startsWith("VmFlags:") && line.split(' ').contains("hg"))
            total += size;
    }
    return total;
}

} // namespace

void TestHugePageHeap::reservedHeapIsMarkedForHugePages()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer's allocator stands in for the heap");
#endif
    if (!QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")))
        QSKIP("this system has no transparent huge pages");
    const qint64 before = hugePageAdvisedKb();
    HugePageHeap::reserve(std::size_t(16) << 20);
    QVERIFY2(hugePageAdvisedKb() - before >= 8 * 1024, "less than 8 MiB of the 16 MiB advised");

    const std::size_t blockBytes = std::size_t(4) << 20;
    auto *block = static_cast<char *>(std::malloc(blockBytes));
    QVERIFY(block != nullptr);
    std::memset(block, 0x5a, blockBytes);
    QCOMPARE(block[blockBytes - 1], char(0x5a));
    std::free(block);
}

QTEST_GUILESS_MAIN(TestHugePageHeap)
#include "tst_hugepageheap.moc"
