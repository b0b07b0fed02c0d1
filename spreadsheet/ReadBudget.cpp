/*
 * Keeps a running count of the bytes a read has kept, against a limit set by the file's size, and
 * turns a stop or an overrun into the reason shown.
 */
#include "ReadBudget.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 megabyte = 1024 * 1024;
constexpr qint64 floorBytes = 64 * megabyte;
constexpr qint64 ceilingBytes = 256 * megabyte;
constexpr qint64 timesFileSize = 16;

} // namespace

ReadBudget::ReadBudget(qint64 fileBytes, std::stop_token stop)
    : m_limit(limitFor(fileBytes))
    , m_stop(std::move(stop))
{
}

qint64 ReadBudget::limitFor(qint64 fileBytes)
{
    // A negative size counts as 0: 10 MB gives 160 MB, 1 MB is raised to 64 MB, and 20 MB is cut
    // to 256 MB.
    return std::clamp(std::max<qint64>(fileBytes, 0) * timesFileSize, floorBytes, ceilingBytes);
}

bool ReadBudget::take(qint64 bytes)
{
    if (spent())
        return false;
    m_used += bytes;
    // Once over, spent() stays true, so every later take returns false.
    m_over = m_used > m_limit;
    return !m_over;
}

QString ReadBudget::reason() const
{
    // A cancelled read reports the cancel even if it also ran over.
    if (cancelled())
        return u"导入已取消"_s;
    if (m_over)
        return u"读入的内容超过 "_s + QString::number(m_limit / megabyte)
            + u" MB，远超这样大小的题库表格所需（可能是特意构造的文件）"_s;
    return {};
}
