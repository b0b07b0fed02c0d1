// Build step for the artwork: every <text> of an SVG becomes the outline of
// its words, a <path> with the same paint. The pictures then look the same
// but draw without a font: the contest screen's first frame needs no font
// lookup, no text shaping and no CJK face in memory.
//
//   quizhost_outline_artwork IN.svg OUT.svg
//
// Runs on the offscreen platform; the faces are the ones the program uses
// (fonts-noto-cjk), so the words keep their look. A family that is not
// installed, or that lacks a character of its words, fails the step: the
// system's substitute would give every build machine other outlines.

#include "SvgTextOutline.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The toolkit's notes (no runtime folder in a build) are no concern of a build step.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: quizhost_outline_artwork IN.svg OUT.svg\n", stderr);
        return 2;
    }
    QFile in(arguments.at(1));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    QString error;
    const QByteArray outlined = SvgTextOutline::outline(in.readAll(), &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(arguments.at(1)), qPrintable(error));
        return 1;
    }
    QFile out(arguments.at(2));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(outlined) != outlined.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments.at(2)));
        return 1;
    }
    return 0;
}
