#include "ResultsExport.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// Apart from the writers: the save dialog needs these before any writer is loaded.
QString ResultsExport::suggestedName(const QDateTime &when)
{
    return u"成绩 "_s + when.toString(u"yyyy-MM-dd HHmm"_s);
}

QString ResultsExport::dialogFilter()
{
    return u"Excel 工作簿 (*.xlsx);;CSV 表格 (*.csv);;PDF 文件 (*.pdf)"_s;
}

QString ResultsExport::savedMessage(const QString &target)
{
    return u"成绩已保存到“%1”。"_s.arg(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()));
}
