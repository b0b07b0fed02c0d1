#include "ProgramParts.h"

#include <QFile>

#include <memory>

#include <dlfcn.h>
#include <link.h>

namespace {

// The folders the loader would search for a library the program itself
// needs, in its order, RUNPATH with $ORIGIN expanded first. Asked of the
// loader rather than left to dlopen, which searches by its caller's RUNPATH
// and may be called through a sanitizer's library.
QList<QByteArray> searchFolders()
{
    QList<QByteArray> folders;
    void *program = dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size {};
    if (!program || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0)
        return folders;
    std::unique_ptr<char[]> buffer(new char[size.dls_size]);
    auto *info = reinterpret_cast<Dl_serinfo *>(buffer.get());
    *info = size;
    if (dlinfo(program, RTLD_DI_SERINFO, info) != 0)
        return folders;
    for (unsigned i = 0; i < info->dls_cnt; ++i)
        folders.append(QByteArray(info->dls_serpath[i].dls_name));
    return folders;
}

QByteArray findPart(const QByteArray &file)
{
    if (file.contains('/'))
        return file;
    for (const QByteArray &folder : searchFolders()) {
        const QByteArray path = folder + '/' + file;
        if (QFile::exists(QFile::decodeName(path)))
            return path;
    }
    return {};
}

} // namespace

namespace ProgramParts {

Loaded load(const QByteArray &file, const char *entryName)
{
    const QByteArray path = findPart(file);
    if (path.isEmpty())
        return { nullptr, QString::fromLocal8Bit(file) + QStringLiteral(" 不在程序的文件夹中") };
    // Lazy binding: the windows part imports thousands of toolkit functions
    // it may never call, and binding them all up front costs the first frame
    // about 9 ms. The part is linked with nothing left unresolved.
    void *part = dlopen(path.constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!part)
        return { nullptr, QString::fromLocal8Bit(dlerror()) };
    void *entry = dlsym(part, entryName);
    if (!entry)
        return { nullptr, QString::fromLocal8Bit(dlerror()) };
    return { entry, {} };
}

} // namespace ProgramParts
