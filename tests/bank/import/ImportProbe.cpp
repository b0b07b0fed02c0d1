// The program's --import-preview command on its own, for the child-process
// tests. A path ending in ".hang" never finishes, like a library stuck in a loop.
#include "ImportPreview.h"

#include <QCoreApplication>
#include <QStringList>

#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3 || arguments.at(1) != QStringLiteral("--import-preview"))
        return 2;
    if (arguments.at(2).endsWith(QStringLiteral(".hang"))) {
        for (;;)
            pause();
    }
    return ImportPreview::run(arguments.at(2));
}
