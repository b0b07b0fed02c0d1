#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// An OLE compound file (the container of .xls workbooks), read from its bytes.
// Every sector number is checked against the file and every chain is bounded
// by the number of sectors, so a crafted file ends in a refusal, not a loop.
class CompoundFile final
{
public:
    explicit CompoundFile(const QByteArray &bytes);

    bool isValid() const { return m_valid; }
    // The stream of that name anywhere in the file; nullopt when there is none
    // or it cannot be read whole.
    std::optional<QByteArray> stream(const QString &name) const;
    bool hasStream(const QString &name) const;

private:
    struct Entry
    {
        QString name;
        int type = 0; // 2 a stream, 5 the root
        quint32 start = 0;
        quint64 size = 0;
    };

    std::optional<QByteArray> chain(quint32 start, quint64 size) const;
    std::optional<QByteArray> miniChain(quint32 start, quint64 size) const;
    const Entry *find(const QString &name) const;
    bool readFat();
    bool readDirectory();

    const QByteArray &m_bytes;
    int m_sectorShift = 9;
    quint32 m_miniCutoff = 4096;
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
    QList<Entry> m_entries;
    QByteArray m_miniStream;
    bool m_valid = false;
};
