#include "ScreenChoice.h"

int chooseScreen(const QString &setting, const QStringList &names, int primary)
{
    const QString wanted = setting.trimmed();
    if (wanted.isEmpty())
        return primary;
    bool isNumber = false;
    const int number = wanted.toInt(&isNumber);
    if (isNumber)
        return number >= 1 && number <= names.size() ? number - 1 : primary;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return primary;
}

HostScreenChoice chooseHostScreen(const QString &setting, const QStringList &names, int contestScreen)
{
    using Kind = HostScreenChoice::Kind;
    const QString wanted = setting.trimmed();
    if (wanted.isEmpty())
        return {};
    if (wanted.compare(QStringLiteral("window"), Qt::CaseInsensitive) == 0)
        return { Kind::Window, -1 };
    const int index = chooseScreen(wanted, names, -1);
    if (index < 0)
        return { Kind::Window, -1 };
    if (index == contestScreen)
        return {};
    return { Kind::Screen, index };
}
