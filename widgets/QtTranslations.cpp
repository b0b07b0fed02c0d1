#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

bool QtTranslations::installChinese()
{
    // One catalogue for the program's whole run, owned by the application.
    auto *qtBase = new QTranslator(QCoreApplication::instance());
    if (!qtBase->load(u"qtbase_zh_CN"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qtBase;
        return false;
    }
    return QCoreApplication::installTranslator(qtBase);
}
