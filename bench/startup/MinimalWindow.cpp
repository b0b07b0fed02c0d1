// The yardstick for the start-up benchmark: the least a Qt Widgets program
// does to put a borderless 1024 x 768 window where the contest screen goes.
#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setFixedSize(1024, 768);
    // A light fill, so the probe sees the frame against the black screen.
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0xfb, 0xf4, 0xdc));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.move((QGuiApplication::primaryScreen()->geometry().width() - 1024) / 2, 0);
    window.show();
    return QApplication::exec();
}
