/*
 * Opens a zip archive held in memory with libzip and hands out one read stream per entry. All of a
 * package's streams add their inflated bytes to one counter, and the limit they are checked
 * against is shared by the whole process. Once that counter passes the limit, or the budget
 * reports cancellation, every later read on any of the package's streams fails. The constructor
 * leaves m_zip null on any failure, so each other method checks it first.
 */
#include "ZipPackage.h"

#include "ReadBudget.h"

#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

// 512 × 1024 × 1024 = 536870912 bytes.
constexpr qint64 defaultUnpackedLimit = 512LL * 1024 * 1024;
// One value for every package in the process; setUnpackedLimit changes it for all of them,
// including packages already open.
qint64 currentUnpackedLimit = defaultUnpackedLimit;

} // namespace

// One entry's inflated bytes, counted against the package's limit.
class ZipPackage::Entry final : public QIODevice
{
public:
    // unpacked refers to the package's own counter, so an entry must not outlive the package that
    // opened it.
    Entry(zip_file_t *file, qint64 &unpacked, const ReadBudget *budget)
        : m_file(file)
        , m_unpacked(unpacked)
        , m_budget(budget)
    {
        // Without opening the device, QIODevice::read would refuse every call before reaching
        // readData.
        QIODevice::open(QIODevice::ReadOnly);
    }
    ~Entry() override { zip_fclose(m_file); }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Checked before reading, so one entry that crossed the limit also stops every other entry
        // of the same package.
        if (m_unpacked > currentUnpackedLimit || (m_budget && m_budget->cancelled()))
            return -1;
        const zip_int64_t got = zip_fread(m_file, data, static_cast<zip_uint64_t>(maxSize));
        if (got < 0)
            return -1;
        // The chunk that crosses the limit is still counted, so overLimit() stays true. With a
        // limit of 100 and 80 already read, a 30-byte chunk makes 110 and the read returns -1.
        m_unpacked += got;
        return m_unpacked > currentUnpackedLimit ? -1 : got;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
    qint64 &m_unpacked;
    const ReadBudget *m_budget;
};

ZipPackage::ZipPackage(const QByteArray &bytes, const ReadBudget *budget)
    : m_budget(budget)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source
        = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    if (source) {
        m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        // When opening fails the source is still the caller's to free.
        if (!m_zip)
            zip_source_free(source);
    }
    zip_error_fini(&error);
}

ZipPackage::~ZipPackage()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipPackage::contains(const QString &name) const
{
    return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0;
}

std::unique_ptr<QIODevice> ZipPackage::open(const QString &name)
{
    if (!m_zip)
        return nullptr;
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), 0);
    if (index < 0)
        return nullptr;
    zip_file_t *file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
    if (!file)
        return nullptr;
    return std::make_unique<Entry>(file, m_unpacked, m_budget);
}

qint64 ZipPackage::unpackedLimit()
{
    return currentUnpackedLimit;
}

void ZipPackage::setUnpackedLimit(qint64 bytes)
{
    // Zero or a negative value restores the 512 MiB default.
    currentUnpackedLimit = bytes > 0 ? bytes : defaultUnpackedLimit;
}

QString ZipPackage::overLimitReason()
{
    // The MB figure uses integer division, so a limit below 1 MiB shows as 0.
    return u"解压后超过 "_s + QString::number(currentUnpackedLimit / (1024 * 1024))
        + u" MB，不像是题库表格（可能是特意构造的压缩炸弹）"_s;
}

QString ZipPackage::corruptReason()
{
    return u"文件已损坏，无法读取（压缩包不完整或有错）"_s;
}
