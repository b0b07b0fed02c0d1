/*
 * Polls five labels under the given widget by object name every 20 ms and prints each one's text
 * when it changes. The state of what was printed lives in the lambda's own hash. A missing or
 * hidden label counts as empty text.
 */
#include "BuzzerTexts.h"

#include <QHash>
#include <QLabel>
#include <QStringList>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

void printBuzzerTexts(QWidget &contestScreen)
{
    auto *poll = new QTimer(&contestScreen);
    QObject::connect(
        poll, &QTimer::timeout, &contestScreen, [&contestScreen, shown = QHash<QString, QString>()]() mutable {
            for (const QString &name :
                { u"抢答胜者"_s, u"抢答顺序"_s, u"抢答抢跑"_s, u"抢答器状态"_s, u"透明标签3"_s }) {
                const auto *label = contestScreen.findChild<QLabel *>(name);
                const QString text = label && label->isVisible() ? label->text().replace(u'\n', u'|') : QString();
                // The contains check makes the first poll print every label, since value() of an
                // absent name already equals an empty text.
                if (shown.value(name) != text || !shown.contains(name)) {
                    shown.insert(name, text);
                    std::printf("%s %s\n", qPrintable(name), text.toUtf8().constData());
                    std::fflush(stdout);
                }
            }
        });
    poll->start(20);
    std::printf("ready\n");
    std::fflush(stdout);
}
