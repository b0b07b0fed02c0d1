#include "SheetReader.h"

#include "ReadLimits.h"

#include <QFile>

using namespace Qt::StringLiterals;

SheetRead readFileWith(const QString &path, SheetRead (*parse)(const QByteArray &bytes))
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SheetRead::failure(u"文件无法打开（没有读取权限？）"_s);
    return parse(file.read(ReadLimits::maxFileBytes + 1));
}
