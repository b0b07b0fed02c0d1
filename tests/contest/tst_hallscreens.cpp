// What the hall reads, on the screens a contest meets (a projector at
// 1920 x 1080, a laptop at 1366 x 768 and an old projector at 1024 x 768),
// each filled with the design: the buzzers' verdict apart from the question
// and the answer's ribbon, "时间到" beside the countdown plate, every name on
// the scoreboard whole with the last step's line apart from the chart, and
// the cover in its picture's proportions.

#include "BuzzerPanel.h"
#include "CoverWindow.h"
#include "DbConnection.h"
#include "ImageButton.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "NameLabel.h"
#include "OffscreenScreens.h"
#include "ScoreWindow.h"
#include "ScoreboardState.h"
#include "TempContest.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString longestSchool = u"北京市第一百六十一中学"_s;
const QString twelveCharacters = u"北京市第一百六十一中学校"_s;
const QString buzzerTypeLine = u"当前题型为抢答题，回答正确加分，回答错误扣分。"_s;
// A four-line question of the sample, repeated up to the card's last line.
const QString questionSentence = u"中国古典四大名著中，哪一部小说的作者是施耐庵？"_s;

QRect inWindow(const QWidget *control, const QWidget *window)
{
    return { control->mapTo(window, QPoint(0, 0)), control->size() };
}

// Where a label's text is drawn: left-aligned one line, as wide as its words.
QRect oneLineText(const QLabel *label, const QWidget *window)
{
    const QRect place = inWindow(label, window);
    return { place.topLeft(), QSize(QFontMetrics(label->font()).horizontalAdvance(label->text()), place.height()) };
}

// The 答案 ribbon across the answer card's top right corner, in the card's 752 x 472 design.
QRegion ribbon(const QWidget *answerCard, const QWidget *window)
{
    const QRect card = inWindow(answerCard, window);
    const qreal scale = card.width() / 752.0;
    QPolygon polygon;
    for (const QPointF p : { QPointF(585, 5), QPointF(681, 5), QPointF(747, 71), QPointF(747, 167) })
        polygon << card.topLeft() + (p * scale).toPoint();
    return QRegion(polygon);
}

// The longest repetition of the sentence that the question label shows whole.
QString longestQuestionFor(const QLabel *label)
{
    QLabel probe;
    probe.setFont(label->font());
    probe.setWordWrap(true);
    QString fits;
    for (QString text = questionSentence;; text += questionSentence) {
        probe.setText(text);
        if (probe.heightForWidth(label->width()) > label->height())
            return fits;
        fits = text;
    }
}

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestHallScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void verdictStaysOffTheQuestion_data();
    void verdictStaysOffTheQuestion();
    void timeUpStandsBesideThePlate_data();
    void timeUpStandsBesideThePlate();
    void scoreboardNamesAreWhole_data();
    void scoreboardNamesAreWhole();
    void coverKeepsItsProportions_data();
    void coverKeepsItsProportions();

private:
    void useScreen(const QSize &size);
    std::unique_ptr<MainWindow> makeMainWindow();

    std::unique_ptr<TempContest> m_contest;
    ContestState m_state;
    ScoreboardState m_scoreboard;
    QStringList m_messages;
};

void TestHallScreens::initTestCase()
{
    if (!OffscreenScreens::available())
        QSKIP("needs Qt's offscreen platform");
}

void TestHallScreens::cleanup()
{
    MessageBox::setHandlerForTesting({});
    m_contest.reset();
    OffscreenScreens::reset();
}

void TestHallScreens::useScreen(const QSize &size)
{
    QVERIFY(OffscreenScreens::set({ { u"HDMI-1"_s, QRect(QPoint(0, 0), size) } }));
    m_contest = std::make_unique<TempContest>();
    QVERIFY2(m_contest->isValid(), qPrintable(m_contest->error()));
    m_contest->useWorkingDirectory();
    m_state = ContestState();
    m_scoreboard = ScoreboardState();
    m_messages.clear();
    MessageBox::setHandlerForTesting([this](const QString &, const QString &text) { m_messages << text; });
}

std::unique_ptr<MainWindow> TestHallScreens::makeMainWindow()
{
    auto window = std::make_unique<MainWindow>(m_state, m_scoreboard);
    window->show();
    QCoreApplication::processEvents();
    return window;
}

static void addScreens()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1024x768") << QSize(1024, 768);
}

void TestHallScreens::verdictStaysOffTheQuestion_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("answerShown");
    for (const QSize &size : { QSize(1920, 1080), QSize(1366, 768), QSize(1024, 768) }) {
        const QString name = u"%1x%2"_s.arg(size.width()).arg(size.height());
        QTest::newRow(qPrintable(name + u", question"_s)) << size << false;
        QTest::newRow(qPrintable(name + u", answer"_s)) << size << true;
    }
}

// A four-team round with a winner, two later presses and a false start, over
// the longest question the card holds at the sample's font size.
void TestHallScreens::verdictStaysOffTheQuestion()
{
    QFETCH(QSize, screen);
    QFETCH(bool, answerShown);
    useScreen(screen);
    m_contest->writeSettings("[myset]\nq=32\na=36\nmax=300\nfit=1\nsound=0\n"
                             "[buzzers]\nteam1=24,kbd\nteam2=25,kbd\nteam3=26,kbd\nteam4=27,kbd\n");
    for (const QString &name : { longestSchool, u"第三中学代表队"_s, u"第五中学代表队"_s, u"实验中学"_s })
        m_contest->addScore(name, 100);
    auto window = makeMainWindow();
    auto *question = window->findChild<QLabel *>(u"透明标签2"_s);
    const QString longest = longestQuestionFor(question);
    QVERIFY(longest.size() > 4 * questionSentence.size() / 2);
    m_contest->addQuestion(u"抢答题"_s, longest, u"《水浒传》"_s, u"30"_s);

    ContestScreen &contest = window->contestScreen();
    contest.selectQuestionType(u"抢答题"_s);
    contest.drawQuestion();
    QCOMPARE(question->text(), longest);
    BuzzerBoard &board = window->findChild<BuzzerPanel *>()->board();
    board.press({ BuzzerBinding::anyDevice, 27, board.now(), false }); // before the round opens
    board.armByHost();
    const qint64 armed = board.now();
    board.press({ BuzzerBinding::anyDevice, 24, armed + 20, false });
    board.press({ BuzzerBinding::anyDevice, 25, armed + 57, false });
    board.press({ BuzzerBinding::anyDevice, 26, armed + 100, false });
    if (answerShown)
        contest.toggleAnswer();
    QCoreApplication::processEvents();

    const QWidget *hall = window.get();
    const QRect questionText = inWindow(question, hall);
    const QRect answerText = inWindow(window->findChild<QLabel *>(u"透明标签5"_s), hall);
    const QRect typeLineWords = oneLineText(window->findChild<QLabel *>(u"透明标签7"_s), hall);
    QCOMPARE(window->findChild<QLabel *>(u"透明标签7"_s)->text(), buzzerTypeLine);
    QVERIFY(question->heightForWidth(question->width()) <= question->height());

    QList<QRect> verdict;
    for (const QString &name : { u"抢答胜者"_s, u"抢答顺序"_s, u"抢答抢跑"_s }) {
        const auto *label = window->findChild<QLabel *>(name);
        QVERIFY2(label->isVisible() && !label->text().isEmpty(), qPrintable(name));
        // Assistive technology reads the label's text.
        QCOMPARE(label->accessibleName().isEmpty() ? label->text() : label->accessibleName(), label->text());
        const QRect place = inWindow(label, hall);
        QVERIFY2(!place.intersects(questionText), qPrintable(name));
        QVERIFY2(!place.intersects(typeLineWords), qPrintable(name));
        if (answerShown) {
            QVERIFY2(!place.intersects(answerText), qPrintable(name));
            QVERIFY2(!ribbon(window->findChild<QWidget *>(u"答案背景"_s), hall).intersects(place), qPrintable(name));
        }
        // One line, whole, inside its plate.
        QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width(), qPrintable(name));
        for (const QRect &other : verdict)
            QVERIFY2(!place.intersects(other), qPrintable(name));
        verdict << place;
    }
    const auto *winner = window->findChild<QLabel *>(u"抢答胜者"_s);
    QCOMPARE(winner->text(), longestSchool);
    QCOMPARE(window->findChild<QLabel *>(u"抢答顺序"_s)->text(), u"第三中学代表队 +37 ms　第五中学代表队 +80 ms"_s);
    QCOMPARE(window->findChild<QLabel *>(u"抢答抢跑"_s)->text(), u"实验中学 抢跑"_s);
    // Inside the window's design, under the title strip.
    QVERIFY(inWindow(winner, hall).top() >= inWindow(window->findChild<QWidget *>(u"图片框7"_s), hall).bottom());
}

void TestHallScreens::timeUpStandsBesideThePlate_data()
{
    addScreens();
}

// The countdown's digits end on "0"; "时间到" stands under the plate, clear of
// it and of 必答题, until the next choice.
void TestHallScreens::timeUpStandsBesideThePlate()
{
    QFETCH(QSize, screen);
    useScreen(screen);
    m_contest->writeSettings("[myset]\nq=32\na=36\nmax=300\nfit=1\nsound=0\n");
    m_contest->addQuestion(u"必答题"_s, u"第一题"_s, u"甲"_s, u"2"_s);
    auto window = makeMainWindow();
    ContestScreen &contest = window->contestScreen();
    auto *timeUp = window->findChild<QLabel *>(u"时间到"_s);
    QVERIFY(timeUp);

    contest.selectQuestionType(u"必答题"_s);
    contest.drawQuestion();
    contest.startCountdown();
    QVERIFY(contest.screen().lastSeconds);
    QVERIFY(!timeUp->isVisible());
    contest.countdownTick();
    contest.countdownTick();
    QCOMPARE(window->findChild<QLabel *>(u"透明标签3"_s)->text(), u"0"_s);
    QVERIFY(timeUp->isVisible());
    QCOMPARE(timeUp->text(), u"时间到"_s);

    const QRect place = inWindow(timeUp, window.get());
    QVERIFY(!place.intersects(inWindow(window->findChild<QWidget *>(u"图片框4"_s), window.get())));
    QVERIFY(!place.intersects(inWindow(window->findChild<QWidget *>(u"超级按钮1"_s), window.get())));
    QVERIFY(QFontMetrics(timeUp->font()).horizontalAdvance(timeUp->text()) <= timeUp->width());

    contest.toggleAnswer(); // the answer comes with the time up
    QVERIFY(timeUp->isVisible());
    contest.selectQuestionType(u"抢答题"_s);
    QVERIFY(!timeUp->isVisible());
}

void TestHallScreens::scoreboardNamesAreWhole_data()
{
    addScreens();
}

// Ten teams at full bars, names up to twelve characters: each is drawn whole
// inside its label, no smaller than the least readable size, and the last
// step's line runs where no name, bar, score or button is.
void TestHallScreens::scoreboardNamesAreWhole()
{
    QFETCH(QSize, screen);
    useScreen(screen);
    m_contest->writeSettings("[myset]\nmax=100\nfit=1\n");
    const QStringList names { u"甲"_s, u"第三中学"_s, u"第三中学代表队"_s, longestSchool, twelveCharacters,
        u"Team Eagle"_s, u"一二三四五"_s, u"红星小学"_s, u"第十二中学代表队"_s, u"乙"_s };
    for (const QString &name : names)
        m_contest->addScore(name, 100);
    DbConnection connection;
    QVERIFY(connection.open(m_contest->databasePath()));
    ScoreWindow window(m_scoreboard, connection);
    window.show();
    window.findChild<QPushButton *>(u"按钮2"_s)->click(); // the step the line tells
    auto *status = window.findChild<QLabel *>(u"上一步"_s);
    QVERIFY(status->isVisible());
    const QRect statusText = inWindow(status, &window);
    const qreal scale = window.findChild<QWidget *>(u"透明标签1"_s)->height() / 176.0;

    for (int k = 1; k <= names.size(); ++k) {
        auto *label = window.findChild<NameLabel *>(u"透明标签%1"_s.arg(k));
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->text(), names.at(k - 1));
        const NameFit fit = label->fit();
        QVERIFY2(fit.whole, qPrintable(label->text()));
        QCOMPARE(fit.lines.join(QString()), label->text());
        for (const QString &line : fit.lines)
            QVERIFY2(QFontMetrics(fit.font).horizontalAdvance(line) <= label->width(), qPrintable(line));
        QVERIFY(fit.lines.size() * fit.lineStep <= label->height());
        QVERIFY2(fit.font.pixelSize() >= int(NameLabel::smallestOf29 * scale), qPrintable(label->text()));
        if (label->text().size() <= 4) // a short name keeps the chart's own 29 pixels
            QCOMPARE(fit.font.pixelSize(), label->font().pixelSize());

        for (const QString &control : { u"透明标签%1"_s.arg(k), u"透明标签%1"_s.arg(k + 10), u"图片框%1"_s.arg(k),
                 u"按钮%1"_s.arg(k), u"按钮%1"_s.arg(k + 10) }) {
            const QRect place = inWindow(window.findChild<QWidget *>(control), &window);
            QVERIFY2(!statusText.intersects(place), qPrintable(control));
        }
    }
}

void TestHallScreens::coverKeepsItsProportions_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<QRect>("picture");

    QTest::newRow("16:9, fit") << QSize(1920, 1080) << true << QRect(240, 0, 1440, 1080);
    QTest::newRow("1366x768, fit") << QSize(1366, 768) << true << QRect(171, 0, 1024, 768);
    QTest::newRow("its own size, fit") << QSize(1024, 768) << true << QRect(0, 0, 1024, 768);
    QTest::newRow("16:9, stretched") << QSize(1920, 1080) << false << QRect(0, 0, 1920, 1080);
}

// A 1024 x 768 cover, blue at its left edge and green at its right: with
// "fit" it keeps its proportions and the margins take its edges' colours;
// without, it is stretched over the screen.
void TestHallScreens::coverKeepsItsProportions()
{
    QFETCH(QSize, screen);
    QFETCH(bool, fit);
    QFETCH(QRect, picture);
    useScreen(screen);
    m_contest->writeSettings(fit ? "[myset]\nfit=1\n" : "[myset]\nfit=0\n");
    QImage cover(1024, 768, QImage::Format_RGB32);
    cover.fill(QColor(250, 240, 200));
    QPainter(&cover).fillRect(0, 0, 8, 768, QColor(20, 40, 160));
    QPainter(&cover).fillRect(1016, 0, 8, 768, QColor(30, 140, 60));
    m_contest->writePicture(u"screen.jpg"_s, pngOf(cover));
    auto main = makeMainWindow();
    CoverWindow window(main.get());
    window.show();
    QCOMPARE(window.geometry(), QRect(QPoint(0, 0), screen));
    QCOMPARE(CoverWindow::pictureArea(cover.size(), window.rect(), fit), picture);

    const QImage shot = window.grab().toImage();
    const int middle = screen.height() / 2;
    QCOMPARE(QColor(shot.pixel(0, middle)), QColor(20, 40, 160));
    QCOMPARE(QColor(shot.pixel(screen.width() - 1, middle)), QColor(30, 140, 60));
    QCOMPARE(QColor(shot.pixel(screen.width() / 2, middle)), QColor(250, 240, 200));
    if (picture.left() > 0) // the margins continue the edges
        QCOMPARE(QColor(shot.pixel(picture.left() - 1, middle)), QColor(20, 40, 160));
    QCOMPARE(window.findChild<QLabel *>(u"透明标签1"_s)->text(), u"ESC返回"_s);
}

QTEST_MAIN(TestHallScreens)
#include "tst_hallscreens.moc"
