#include "StagingFolder.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray stagingPrefix(const QString &target)
{
    return QFile::encodeName(u"."_s + QFileInfo(target).fileName() + u".part-"_s);
}

QByteArray parentOf(const QString &target)
{
    return QFile::encodeName(QFileInfo(target).absolutePath());
}

// An open folder that is really a folder: never reached through a link.
int openFolderAt(int parent, const char *name)
{
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Unlinks every entry of the open folder that is not itself a folder; a link
// goes as a link. Sub-folders are not ours and stay (the folder then stays too).
void removeEntries(int folder)
{
    const int listing = ::dup(folder);
    if (listing < 0)
        return;
    DIR *dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    while (const dirent *entry = ::readdir(dir)) {
        struct stat info
        {
        };
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Empties the open folder, then removes its entry `name` of `parent` (only an
// empty folder can go that way, whatever stands under the name by then).
void removeFolder(int parent, const char *name, int folder)
{
    removeEntries(folder);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

// The process id written in the marker of the open folder, or 0 when there is
// no marker of ours (missing, a link, someone else's, unreadable).
pid_t markerProcess(int folder)
{
    const int marker = ::openat(folder, StagingFolder::markerName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (marker < 0)
        return 0;
    struct stat info
    {
    };
    char text[64] = {};
    const bool ours = ::fstat(marker, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
    const ssize_t length = ours ? ::read(marker, text, sizeof text - 1) : -1;
    ::close(marker);
    if (length <= 0)
        return 0;
    const char *digits = std::strchr(text, '\n');
    const long pid = digits ? std::strtol(digits + 1, nullptr, 10) : 0;
    return pid > 0 ? pid_t(pid) : 0;
}

bool writeMarker(int folder)
{
    const int marker = ::openat(folder, StagingFolder::markerName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (marker < 0)
        return false;
    const QByteArray text = "quizhost staging folder\n" + QByteArray::number(qint64(::getpid())) + '\n';
    const bool written = ::write(marker, text.constData(), size_t(text.size())) == text.size();
    ::close(marker);
    return written;
}

mode_t newFolderMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0777 & ~mask;
}

} // namespace

StagingFolder::StagingFolder(const QString &target)
    : m_target(target)
{
    QByteArray name = parentOf(target) + '/' + stagingPrefix(target) + "XXXXXX";
    if (!::mkdtemp(name.data()))
        return;
    const QString path = QFile::decodeName(name);
    const int folder = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const bool marked = folder >= 0 && writeMarker(folder);
    if (folder >= 0)
        ::close(folder);
    m_path = path;
    if (!marked)
        remove();
}

StagingFolder::~StagingFolder()
{
    remove();
}

void StagingFolder::remove()
{
    if (m_path.isEmpty())
        return;
    const int parent = ::open(parentOf(m_target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const QByteArray name = QFile::encodeName(QFileInfo(m_path).fileName());
    m_path.clear();
    if (parent < 0)
        return;
    if (const int folder = openFolderAt(parent, name.constData()); folder >= 0) {
        removeFolder(parent, name.constData(), folder);
        ::close(folder);
    }
    ::close(parent);
}

bool StagingFolder::moveIntoPlace()
{
    const QByteArray path = QFile::encodeName(m_path);
    const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    const bool ready = ::unlinkat(folder, markerName, 0) == 0 && ::fchmod(folder, newFolderMode()) == 0;
    ::close(folder);
    // A folder never replaces anything: renaming onto an existing empty folder would succeed.
    if (!ready || QFileInfo::exists(m_target) || QFileInfo(m_target).isSymLink())
        return false;
    if (::rename(path.constData(), QFile::encodeName(m_target).constData()) != 0)
        return false;
    m_path.clear();
    return true;
}

void StagingFolder::removeLeftovers(const QString &target)
{
    const int parent = ::open(parentOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return;
    const int listing = ::dup(parent);
    DIR *dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        ::close(parent);
        return;
    }
    const QByteArray prefix = stagingPrefix(target);
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.constData(), size_t(prefix.size())) != 0)
            continue;
        const int folder = openFolderAt(parent, entry->d_name);
        if (folder < 0)
            continue; // a link or a file: not a staging folder
        struct stat info
        {
        };
        const bool mine = ::fstat(folder, &info) == 0 && info.st_uid == ::geteuid();
        const pid_t maker = mine ? markerProcess(folder) : 0;
        if (maker > 0 && ::kill(maker, 0) != 0 && errno == ESRCH)
            removeFolder(parent, entry->d_name, folder);
        ::close(folder);
    }
    ::closedir(dir);
    ::close(parent);
}
