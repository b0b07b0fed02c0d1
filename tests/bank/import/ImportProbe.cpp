// The program's --import-preview command on its own, for the child-process
// tests. A path ending in ".hang" never finishes, like a reader stuck in a loop;
// one ending in ".crash" aborts, like a reader that crashes.
#include "ImportPreview.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdlib>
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
    if (arguments.at(2).endsWith(QStringLiteral(".crash")))
        std::abort();
    return ImportPreview::run(arguments.at(2));
}
