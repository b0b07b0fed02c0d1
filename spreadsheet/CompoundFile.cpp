/*
 * Reads named streams out of a compound file. The constructor checks the header, gathers the FAT
 * from the header's 109 entries and any DIFAT chain, and then reads the directory, the mini FAT
 * and the mini stream. stream() finds a stream entry and follows its chain through the FAT, or
 * through the mini FAT below the cutoff. Each chain walk is bounded by the sector count, so loops
 * and out-of-range sectors give nothing.
 */
#include "CompoundFile.h"

#include <QtEndian>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr int headerFatEntries = 109;
constexpr int entryBytes = 128;
constexpr int miniSectorBytes = 64;

quint16 u16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 u32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

CompoundFile::CompoundFile(const QByteArray &bytes)
    : m_bytes(bytes)
{
    if (bytes.size() < 512 || !QByteArrayView(bytes).startsWith(signature))
        return;
    m_sectorShift = u16(bytes, 0x1E);
    // Only 512- or 4096-byte sectors are accepted.
    if (m_sectorShift != 9 && m_sectorShift != 12)
        return;
    m_miniCutoff = u32(bytes, 0x38);
    m_valid = readFat() && readDirectory();
}

bool CompoundFile::readFat()
{
    const qsizetype sectorBytes = qsizetype(1) << m_sectorShift;
    // Sector n starts at (n + 1) << shift, after the header; a 5120-byte file with 512-byte
    // sectors has sectors 0 to 8.
    const qsizetype sectors = (m_bytes.size() >> m_sectorShift) - 1;
    const auto sectorValid = [&](quint32 sector) { return qsizetype(sector) < sectors; };
    QList<quint32> fatSectors;
    for (int i = 0; i < headerFatEntries; ++i)
        fatSectors.append(u32(m_bytes, 0x4C + 4 * i));
    // No file has more FAT sectors than sectors.
    const quint32 fatCount = quint32(std::min<qsizetype>(u32(m_bytes, 0x2C), sectors));
    // Further FAT sector numbers in a chain of DIFAT sectors.
    quint32 difat = u32(m_bytes, 0x44);
    // steps < sectors stops a DIFAT chain that loops back on itself.
    for (qsizetype steps = 0; sectorValid(difat) && steps < sectors && quint32(fatSectors.size()) < fatCount; ++steps) {
        const qsizetype at = (qsizetype(difat) + 1) << m_sectorShift;
        // The last 4 bytes of a DIFAT sector hold the next DIFAT sector, read below, not a FAT
        // sector number.
        for (qsizetype i = 0; i + 4 < sectorBytes; i += 4)
            fatSectors.append(u32(m_bytes, at + i));
        difat = u32(m_bytes, at + sectorBytes - 4);
    }
    // Only fatCount FAT sectors are read, though the lists may hold more numbers; each sector adds
    // sectorBytes / 4 entries.
    for (quint32 i = 0; i < std::min<quint32>(fatCount, quint32(fatSectors.size())); ++i) {
        if (!sectorValid(fatSectors.at(i)))
            return false;
        const qsizetype at = (qsizetype(fatSectors.at(i)) + 1) << m_sectorShift;
        for (qsizetype j = 0; j < sectorBytes; j += 4)
            m_fat.append(u32(m_bytes, at + j));
    }
    return !m_fat.isEmpty();
}

bool CompoundFile::readDirectory()
{
    const std::optional<QByteArray> directory = chain(u32(m_bytes, 0x30), quint64(-1));
    if (!directory || directory->size() < entryBytes)
        return false;
    for (qsizetype at = 0; at + entryBytes <= directory->size(); at += entryBytes) {
        Entry entry;
        // The length counts bytes including the terminating null: 64 bytes gives 64 / 2 - 1 = 31
        // name characters, and the clamp keeps the name inside the entry.
        const int nameBytes = std::clamp<int>(u16(*directory, at + 0x40), 2, 64);
        entry.name
            = QString::fromUtf16(reinterpret_cast<const char16_t *>(directory->constData() + at), nameBytes / 2 - 1);
        entry.type = static_cast<quint8>(directory->at(at + 0x42));
        entry.start = u32(*directory, at + 0x74);
        // 512-byte-sector files keep only the low 32 bits of the size; 4096-byte ones use all 64.
        entry.size = m_sectorShift == 9 ? u32(*directory, at + 0x78)
                                        : qFromLittleEndian<quint64>(directory->constData() + at + 0x78);
        m_entries.append(entry);
    }
    // The first entry must be the root (type 5); its start and size locate the mini stream.
    if (m_entries.constFirst().type != 5)
        return false;
    // The mini stream holds the small streams, in 64-byte sectors of its own.
    const std::optional<QByteArray> miniFat = chain(u32(m_bytes, 0x3C), quint64(-1));
    // A missing mini FAT is not fatal; non-empty small streams then fail in miniChain.
    if (miniFat) {
        for (qsizetype at = 0; at + 4 <= miniFat->size(); at += 4)
            m_miniFat.append(u32(*miniFat, at));
    }
    if (const auto mini = chain(m_entries.constFirst().start, m_entries.constFirst().size))
        m_miniStream = *mini;
    return true;
}

// The sectors of a chain joined; size caps it (all of the chain for -1).
std::optional<QByteArray> CompoundFile::chain(quint32 start, quint64 size) const
{
    const qsizetype sectorBytes = qsizetype(1) << m_sectorShift;
    const qsizetype sectors = (m_bytes.size() >> m_sectorShift) - 1;
    QByteArray data;
    if (size <= quint64(m_bytes.size()))
        data.reserve(qsizetype(size)); // no doubling of a stream as big as the file
    quint32 sector = start;
    // A size of quint64(-1) reads up to the end-of-chain mark; any other size stops once enough
    // sectors are joined.
    for (qsizetype steps = 0; sector != endOfChain && quint64(data.size()) < size; ++steps) {
        if (steps >= sectors || qsizetype(sector) >= sectors || sector >= quint32(m_fat.size()))
            return std::nullopt;
        data.append(m_bytes.constData() + ((qsizetype(sector) + 1) << m_sectorShift), sectorBytes);
        sector = m_fat.at(sector);
    }
    // A chain that ends before size bytes gives nothing rather than a partial stream.
    if (size != quint64(-1)) {
        if (quint64(data.size()) < size)
            return std::nullopt;
        data.truncate(qsizetype(size));
    }
    return data;
}

std::optional<QByteArray> CompoundFile::miniChain(quint32 start, quint64 size) const
{
    QByteArray data;
    quint32 sector = start;
    const qsizetype sectors = m_miniStream.size() / miniSectorBytes;
    // The walk stops on size alone; reaching the end mark early fails the range check, so a short
    // chain gives nothing.
    for (qsizetype steps = 0; quint64(data.size()) < size; ++steps) {
        if (steps >= sectors || qsizetype(sector) >= sectors || sector >= quint32(m_miniFat.size()))
            return std::nullopt;
        data.append(m_miniStream.constData() + qsizetype(sector) * miniSectorBytes, miniSectorBytes);
        sector = m_miniFat.at(sector);
    }
    data.truncate(qsizetype(size));
    return data;
}

const CompoundFile::Entry *CompoundFile::find(const QString &name) const
{
    const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(),
        [&](const Entry &entry) { return entry.type == 2 && entry.name.compare(name, Qt::CaseInsensitive) == 0; });
    return found == m_entries.cend() ? nullptr : &*found;
}

bool CompoundFile::hasStream(const QString &name) const
{
    return find(name) != nullptr;
}

std::optional<QByteArray> CompoundFile::stream(const QString &name) const
{
    const Entry *entry = find(name);
    // A size larger than the whole file is refused before any chain is walked.
    if (!entry || entry->size > quint64(m_bytes.size()))
        return std::nullopt;
    // With a cutoff of 4096, for example, a 100-byte stream takes two 64-byte mini sectors,
    // truncated to 100 bytes.
    if (entry->size < m_miniCutoff)
        return miniChain(entry->start, entry->size);
    return chain(entry->start, entry->size);
}
