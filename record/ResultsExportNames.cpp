#include "ResultsExport.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// Apart from the writers: the save dialog needs these before any writer is loaded.
QString ResultsExport::suggestedName(const QDateTime &when)
{
    return u"成绩 "_s + when.toString(u"yyyy-MM-dd HHmm"_s);
}

QString ResultsExport::replaceQuestion(const QString &target)
{
    const QFileInfo info(target);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    // isSymLink() looks at the name itself; exists() follows a link and so misses a dangling one.
    if (info.isSymLink())
        return u"“%1”已存在（是一个链接）。要用导出的成绩替换它吗？\n替换的只是这个链接，它指向的文件不会改变。"_s.arg(
            shown);
    if (info.exists())
        return u"“%1”已存在。要用导出的成绩替换它吗？"_s.arg(shown);
    return {};
}

QString ResultsExport::dialogFilter()
{
    return u"Excel 工作簿 (*.xlsx);;CSV 表格 (*.csv);;PDF 文件 (*.pdf)"_s;
}

QString ResultsExport::savedMessage(const QString &target)
{
    return u"成绩已保存到“%1”。"_s.arg(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()));
}
