// The contest screen, the host window (where font.ini asks for one) and, with
// --learning, the 抢答器 window, as the program builds them, on the contest
// folder given as the first argument. Prints Qt's platform ("platform xcb"),
// every buzzer text of these windows when it changes: "<window> <label>
// <text>", line breaks as "|"; and every key the key source hears: "key
// <device> <key code>".

#include "BuzzerLearningWindow.h"
#include "ContestApp.h"
#include "HostWindow.h"
#include "MainWindow.h"
#include "ProgramPaths.h"
#include "XInputKeySource.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void printLine(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (app.arguments().size() < 2 || !ProgramPaths::useContestFolder(app.arguments().at(1)))
        return 2;
    printLine(u"platform "_s + QGuiApplication::platformName());
    ContestApp contest;
    MainWindow &window = contest.mainWindow();
    window.show();
    HostWindow *host = contest.openHostWindow();
    std::unique_ptr<BuzzerLearningWindow> learning;
    if (app.arguments().contains(u"--learning"_s)) {
        learning = std::make_unique<BuzzerLearningWindow>(
            contest.scores().names(), host ? static_cast<QWidget *>(host) : &window);
        learning->show();
    }

    QObject::connect(XInputKeySource::instance(), &XInputKeySource::keyPressed, &window,
        [](const HeardPress &heard) { printLine(u"key %1 %2"_s.arg(heard.press.device).arg(heard.press.keycode)); });
    const QStringList watched { u"抢答器状态"_s, u"抢答键提示"_s, u"抢答键结果"_s };
    QHash<QString, QString> shown;
    const auto report = [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || top->objectName().isEmpty())
                continue;
            for (const QString &name : watched) {
                // The window's own label, not one of a dialog it owns.
                const QList<QLabel *> labels = top->findChildren<QLabel *>(name);
                const auto own = std::find_if(
                    labels.cbegin(), labels.cend(), [top](const QLabel *label) { return label->window() == top; });
                if (own == labels.cend())
                    continue;
                const QLabel *label = *own;
                const QString key = top->objectName() + u' ' + name;
                const QString text = label->isVisible() ? label->text().replace(u'\n', u'|') : QString();
                if (!shown.contains(key) || shown.value(key) != text) {
                    shown.insert(key, text);
                    printLine(QString(key + u' ' + text).trimmed());
                }
            }
        }
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, report);
    poll.start(50);
    printLine(u"ready"_s);
    return app.exec();
}
