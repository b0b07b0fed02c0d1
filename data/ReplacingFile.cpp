#include "ReplacingFile.h"

#include "SystemErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Tries a few random names: O_EXCL makes each one ours or tells it is taken.
constexpr int nameAttempts = 16;

QByteArray partName(const QString &path)
{
    const QFileInfo info(path);
    const QString name = u".%1.%2.part"_s.arg(info.fileName()).arg(QRandomGenerator::global()->generate64(), 0, 36);
    return QFile::encodeName(info.path() + u'/' + name);
}

} // namespace

ReplacingFile::ReplacingFile(const QString &path)
    : m_path(path)
{
}

ReplacingFile::~ReplacingFile()
{
    cancelWriting();
}

bool ReplacingFile::fail(int error)
{
    m_error = SystemErrorText::fromErrno(error);
    return false;
}

bool ReplacingFile::open()
{
    cancelWriting();
    m_error.clear();
    if (m_path.isEmpty())
        return fail(ENOENT);
    for (int attempt = 0; attempt < nameAttempts && m_fd < 0; ++attempt) {
        m_partPath = partName(m_path);
        // 0666: the kernel takes the umask off, as for any new file.
        m_fd = ::open(m_partPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        const int error = errno;
        m_partPath.clear();
        return fail(error);
    }
    // A file replaced keeps its permissions; a link or a new name gets the new file's own.
    struct stat old
    {
    };
    const QByteArray path = QFile::encodeName(m_path);
    if (::lstat(path.constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(m_fd, old.st_mode & 07777);
    return true;
}

bool ReplacingFile::write(const char *data, qint64 size)
{
    if (m_fd < 0)
        return m_error.isEmpty() ? fail(EBADF) : false;
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            cancelWriting();
            return fail(error);
        }
        data += written;
        size -= written;
    }
    return true;
}

bool ReplacingFile::commit()
{
    if (m_fd < 0)
        return m_error.isEmpty() ? fail(EBADF) : false;
    // On disk before it takes the name: a power cut leaves the old file or the new one.
    int error = ::fsync(m_fd) == 0 ? 0 : errno;
    if (::close(m_fd) != 0 && error == 0)
        error = errno;
    m_fd = -1;
    // rename() replaces the directory entry itself, a symbolic link included.
    if (error == 0 && ::rename(m_partPath.constData(), QFile::encodeName(m_path).constData()) != 0)
        error = errno;
    if (error != 0) {
        cancelWriting();
        return fail(error);
    }
    m_partPath.clear();
    return true;
}

void ReplacingFile::cancelWriting()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_partPath.isEmpty()) {
        ::unlink(m_partPath.constData());
        m_partPath.clear();
    }
}
