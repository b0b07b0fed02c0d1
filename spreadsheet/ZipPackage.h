#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

class ReadBudget;
struct zip;
struct zip_file;

// A workbook's zip package, opened from its bytes. Entries are read as
// streams whose inflated bytes are counted as they come: a size the package
// declares is never trusted, so a zip bomb meets the limit instead of the
// memory.
class ZipPackage final
{
    Q_DISABLE_COPY_MOVE(ZipPackage)
public:
    // The bytes and the budget must outlive the package. A cancelled budget
    // stops every entry's reading.
    explicit ZipPackage(const QByteArray &bytes, const ReadBudget *budget = nullptr);
    ~ZipPackage();

    bool isOpen() const { return m_zip != nullptr; }
    bool contains(const QString &name) const;
    // A stream over one entry, or null when the package has no such entry or
    // it cannot be opened. Reading fails once the whole package has given
    // more than unpackedLimit().
    std::unique_ptr<QIODevice> open(const QString &name);
    // True once a read was stopped by the unpacked-size limit.
    bool overLimit() const { return m_unpacked > unpackedLimit(); }
    const ReadBudget *budget() const { return m_budget; }

    // All entries together, inflated: far more than any sheet within the read
    // limits takes. Tests lower it to try a zip bomb without inflating one.
    static qint64 unpackedLimit();
    static void setUnpackedLimit(qint64 bytes);
    static QString overLimitReason();
    static QString corruptReason();

private:
    class Entry;
    qint64 m_unpacked = 0;
    const ReadBudget *m_budget;
    zip *m_zip = nullptr;
};
