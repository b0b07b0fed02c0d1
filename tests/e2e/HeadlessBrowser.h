#pragma once

#include "LineProcess.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QWebSocket>

#include <optional>

// Debian's chromium, headless, driven through its DevTools protocol over a
// WebSocket: each page opened stands for one phone, in a browser context of
// its own (its own cookies and storage), with a phone's screen and touch.
// Every call waits a bounded time; the browser ends with this object.
//
//   HeadlessBrowser browser;
//   QVERIFY2(browser.start(&why), qPrintable(why));
//   const QString phone = browser.openPhonePage(url);
//   browser.waitFor(phone, u"document.querySelector('#state').textContent === '可以抢答'"_s);
//   browser.tap(phone, u"#buzz"_s);
class HeadlessBrowser final
{
    Q_DISABLE_COPY_MOVE(HeadlessBrowser)
public:
    HeadlessBrowser();
    ~HeadlessBrowser();

    // The browser's program, or an empty text when it is not installed.
    static QString program();

    bool start(QString *why);

    // Opens url in a new browser context with a phone's screen (portrait,
    // touch); the page's session id, or an empty text with error() set.
    QString openPhonePage(const QString &url, QSize viewport = QSize(390, 844));

    // A script's value in the page; an undefined value on error.
    QJsonValue evaluate(const QString &session, const QString &expression);
    // Waits until the expression is true in the page.
    bool waitFor(const QString &session, const QString &expression, int timeoutMs = 20000);
    QString text(const QString &session, const QString &selector);

    // A finger down and up on the middle of the element.
    bool tap(const QString &session, const QString &selector);
    // A mouse click on the middle of the element.
    bool click(const QString &session, const QString &selector);
    // A PNG of what the page shows.
    QByteArray screenshot(const QString &session);

    QString error() const { return m_error; }
    // What the browser wrote to its error output, for a failure report.
    QString report() const;

private:
    // A protocol command (in a page's session, or the browser's); its result,
    // or nothing with error() set.
    std::optional<QJsonObject> call(
        const QString &method, const QJsonObject &params = {}, const QString &session = {}, int timeoutMs = 15000);
    std::optional<QPointF> centreOf(const QString &session, const QString &selector);

    QTemporaryDir m_profile;
    LineProcess m_process;
    QWebSocket m_socket;
    int m_nextId = 1;
    QHash<int, QJsonObject> m_answers;
    QString m_error;
};
