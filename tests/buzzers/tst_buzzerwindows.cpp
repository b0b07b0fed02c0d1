// The buzzers' widgets: the learning window's texts, and the overlay of the
// contest screen fed by its board. Offscreen, so without X11: both say that
// the buzzers need it.

#include "BuzzerLearningWindow.h"
#include "BuzzerPanel.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "ScoreboardState.h"
#include "TempContest.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString noX11 = u"抢答器只能在 X11 桌面上使用：现在的桌面上抢答键不起作用。"_s;

QString labelText(const QWidget &window, const QString &name)
{
    const auto *label = window.findChild<QLabel *>(name);
    return label && label->isVisible() ? label->text() : QString();
}

// Counts the paint events one widget receives.
class PaintCount final : public QObject
{
public:
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// A contest folder with one 抢答题 and two teams on the keys 24 and 25.
void makeTwoTeamContest(TempContest &contest)
{
    contest.useWorkingDirectory();
    contest.addQuestion(u"抢答题"_s, u"抢答一"_s, u"答案"_s, u"30"_s);
    contest.addScore(u"甲"_s, 100);
    contest.addScore(u"乙"_s, 100);
    contest.writeSettings("[myset]\nsound=0\n[buzzers]\nteam1=24,kbd\nteam2=25,kbd\n");
}

} // namespace

class tst_BuzzerWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void learningWindowAsksTheFirstTeam();
    void overlayShowsTheRound();
    void winnerIsPaintedAtTheFirstPress();
};

void tst_BuzzerWindows::learningWindowAsksTheFirstTeam()
{
    TempContest contest;
    BuzzerLearningWindow window({ u"甲"_s, u"乙"_s });
    window.show();
    QCOMPARE(window.windowTitle(), u"抢答器"_s);
    QCOMPARE(labelText(window, u"抢答键提示"_s), u"请按第1队的抢答键（甲）"_s);
    // The list is a table; assistive technology reads it as lines.
    const auto *list = window.findChild<QLabel *>(u"抢答键列表"_s);
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->accessibleName(), u"第1队（甲）：无抢答器\n第2队（乙）：无抢答器"_s);
    QCOMPARE(labelText(window, u"抢答器状态"_s), noX11);
    // Without a key source Esc still closes it.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

void tst_BuzzerWindows::overlayShowsTheRound()
{
    TempContest contest;
    makeTwoTeamContest(contest);
    MessageBox::setHandlerForTesting([](const QString &, const QString &) {});
    ContestState state;
    ScoreboardState scoreboard;
    MainWindow window(state, scoreboard);
    window.show();
    QCOMPARE(labelText(window, u"抢答器状态"_s), noX11);
    QCOMPARE(labelText(window, u"抢答胜者"_s), QString());

    window.contestScreen().selectQuestionType(u"抢答题"_s);
    window.contestScreen().drawQuestion();
    BuzzerBoard &board = window.findChild<BuzzerPanel *>()->board();
    const qint64 t = board.now();
    board.press({ BuzzerBinding::anyDevice, 25, t + 10, false });
    QCOMPARE(labelText(window, u"抢答抢跑"_s), u"乙 抢跑"_s);
    board.armByHost();
    board.press({ BuzzerBinding::anyDevice, 24, t + 20, false });
    QCOMPARE(labelText(window, u"抢答胜者"_s), u"甲"_s);

    window.contestScreen().drawQuestion(); // none left: the round stays
    window.contestScreen().selectQuestionType(u"抢答题"_s);
    QCOMPARE(labelText(window, u"抢答胜者"_s), QString());
    QCOMPARE(labelText(window, u"抢答抢跑"_s), QString());
    MessageBox::setHandlerForTesting({});
}

// The winner reaches the screen before the program handles the rest of the
// burst; the later presses' lines follow with the usual update.
void tst_BuzzerWindows::winnerIsPaintedAtTheFirstPress()
{
    TempContest contest;
    makeTwoTeamContest(contest);
    ContestState state;
    ScoreboardState scoreboard;
    MainWindow window(state, scoreboard);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.contestScreen().selectQuestionType(u"抢答题"_s);
    window.contestScreen().drawQuestion();
    BuzzerBoard &board = window.findChild<BuzzerPanel *>()->board();
    const qint64 t = board.now();
    board.armByHost();
    PaintCount winner(window.findChild<QLabel *>(u"抢答胜者"_s));
    PaintCount order(window.findChild<QLabel *>(u"抢答顺序"_s));

    board.press({ BuzzerBinding::anyDevice, 24, t + 20, false });
    QCOMPARE(winner.count, 1);
    board.press({ BuzzerBinding::anyDevice, 25, t + 57, false });
    QCOMPARE(winner.count, 1);
    QCOMPARE(order.count, 0);
    QTRY_COMPARE(labelText(window, u"抢答顺序"_s), u"乙 +37 ms"_s);
    QTRY_VERIFY(order.count > 0);
}

QTEST_MAIN(tst_BuzzerWindows)
#include "tst_buzzerwindows.moc"
