// The session's SIGTERM (logout, shutdown) ends the program as Esc does:
// every event loop returns, a dialog's nested one too, and the process
// lives on to close its files.

#include "QuitOnSignal.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <csignal>

class TestQuitOnSignal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signalEndsEveryEventLoop_data();
    void signalEndsEveryEventLoop();
};

void TestQuitOnSignal::signalEndsEveryEventLoop_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGINT") << SIGINT;
}

void TestQuitOnSignal::signalEndsEveryEventLoop()
{
    QFETCH(int, signal);
    const QuitOnSignal quitOnSignal;
    bool nestedReturned = false;
    // As a modal dialog: a loop inside the program's loop, the signal arriving while it runs.
    QTimer::singleShot(0, [&] {
        QEventLoop dialog;
        QTimer::singleShot(50, [signal] { std::raise(signal); });
        dialog.exec();
        nestedReturned = true;
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(nestedReturned);
}

QTEST_GUILESS_MAIN(TestQuitOnSignal)
#include "tst_quitonsignal.moc"
