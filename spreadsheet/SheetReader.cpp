#include "SheetReader.h"

#include "ReadLimits.h"

#include <QFile>

using namespace Qt::StringLiterals;

SheetRead readFileWith(
    const QString &path, std::stop_token stop, SheetRead (*parse)(const QByteArray &bytes, std::stop_token stop))
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SheetRead::failure(u"文件无法打开（没有读取权限？）"_s);
    // Qt sets aside all it is asked for: ask for no more than the file holds.
    const qint64 size = file.size();
    const qint64 wanted = size > 0 ? std::min(size, ReadLimits::maxFileBytes) + 1 : ReadLimits::maxFileBytes + 1;
    return parse(file.read(wanted), std::move(stop));
}
