#pragma once

#include <QString>

#include <stop_token>

// What one read of an untrusted file may keep in memory, counted as the
// reader keeps it (cells, strings, formats, a cell's text while it grows), so
// that a small file crafted to expand is refused as soon as it passes the
// budget, not after the memory is gone. It also carries the request to stop:
// a cancelled read ends at its next count or its next chunk of input.
class ReadBudget final
{
public:
    // The budget of a file of that size: 16 times the file, at least 64 MB
    // (a million small cells cost that much whatever the file's size), at
    // most 256 MB (what a 4 GB laptop spares beside everything else).
    explicit ReadBudget(qint64 fileBytes, std::stop_token stop = {});

    static qint64 limitFor(qint64 fileBytes);

    // Counts bytes kept; false once past the limit or cancelled, and from
    // then on for every call.
    bool take(qint64 bytes);
    // Bytes a buffer may still grow by.
    qint64 room() const { return spent() ? 0 : m_limit - m_used; }
    // Bytes a UTF-8 text being read may grow to: a third of the room, as it
    // becomes a string of twice its bytes.
    qint64 textRoom() const { return room() / 3; }
    // Marks the budget passed: a buffer outgrew room().
    void overrun() { m_over = true; }

    bool cancelled() const { return m_stop.stop_requested(); }
    bool spent() const { return m_over || cancelled(); }
    qint64 limit() const { return m_limit; }
    qint64 used() const { return m_used; }
    // Why the read stopped, fit to show the quiz master; empty while it goes on.
    QString reason() const;

    // What a kept text of that many characters costs: its characters, the
    // string's header and the heap's own share.
    static qint64 stringCost(qsizetype chars) { return chars == 0 ? 0 : 32 + 2 * qint64(chars); }

private:
    qint64 m_limit;
    qint64 m_used = 0;
    bool m_over = false;
    std::stop_token m_stop;
};
