// The buzzers beside the contest screen: the contest commands make the hall
// idle, ready or armed; the view says what the hall sees; the countdown stops
// at the first press; the cues come at their moments.

#include "BuzzerBoard.h"
#include "ContestScreen.h"
#include "ContestSounds.h"
#include "DbConnection.h"
#include "MainConnection.h"
#include "TempContest.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int xtest = 5;
// Keys of 甲, 乙, 丙 and 丁 on the same device.
constexpr quint32 keyJia = 24, keyYi = 25, keyBing = 26, keyDing = 27;

class RecordingPlayer final : public CuePlayer
{
public:
    void play(SoundCue cue) override { cues << cue; }
    QList<SoundCue> cues;
};

struct Fixture
{
    Fixture()
    {
        contest.addQuestion(u"抢答题"_s, u"抢答一"_s, u"答案"_s, u"3"_s);
        contest.addQuestion(u"抢答题"_s, u"抢答二"_s, u"答案"_s, u"3"_s);
        contest.addQuestion(u"必答题"_s, u"必答一"_s, u"答案"_s, u"3"_s);
        MainConnection::open(connection, contest.folder());
        board.setTeams({ u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s },
            { { xtest, keyJia }, { xtest, keyYi }, { xtest, keyBing }, { xtest, keyDing } });
    }
    void press(quint32 key, qint64 time, bool modifier = false) { board.press({ xtest, key, time, modifier }); }
    void drawBuzzerQuestion()
    {
        screen.selectQuestionType(u"抢答题"_s);
        screen.drawQuestion();
    }

    TempContest contest;
    ContestState state;
    DbConnection connection;
    ContestScreen screen { state, connection };
    qint64 now = 1000;
    BuzzerBoard board { screen, [this] { return now; } };
    RecordingPlayer player;
    ContestSounds sounds { screen, player };
};

} // namespace

class TestBuzzerBoard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeRound();
    void idleWithoutABuzzerQuestion();
    void tieAndHostKey();
    void countdownKeepsRunningWhenSetSo();
    void typeCommandClearsTheRound();
};

void TestBuzzerBoard::wholeRound()
{
    Fixture f;
    QObject::connect(&f.board, &BuzzerBoard::firstPress, &f.sounds, &ContestSounds::playFirstPress);
    f.drawBuzzerQuestion();
    // Ready: 乙 jumps the gun.
    f.press(keyYi, 1010);
    QCOMPARE(f.board.view().falseStarts, u"乙 抢跑"_s);
    QCOMPARE(f.board.view().winner, QString());

    f.now = 1100;
    f.screen.startCountdown();
    f.screen.countdownTick(); // "2"
    f.press(keyYi, 1150); // locked out for this question
    f.press(keyBing, 1237);
    f.press(keyJia, 1200, true); // Ctrl held: the hotkeys' letters never count
    f.press(keyJia, 1200); // arrives later, pressed earlier
    QCOMPARE(f.board.view().winner, u"甲"_s);
    QCOMPARE(f.board.view().order, u"丙 +37 ms"_s);
    // The first press stopped the countdown where it stood.
    QCOMPARE(f.screen.screen().countdownInterval, 0);
    QCOMPARE(f.screen.screen().countdownText, u"2"_s);
    QCOMPARE(f.player.cues, (QList<SoundCue> { SoundCue::FinalSecond, SoundCue::FirstPress }));

    // The host lets it run out: 丁 after 0 is ignored.
    f.screen.startCountdown();
    f.screen.countdownTick(); // "1"
    f.now = 3300;
    f.screen.countdownTick(); // "0"
    f.press(keyDing, 3400);
    QCOMPARE(f.board.view().order, u"丙 +37 ms"_s);
    QCOMPARE(f.player.cues,
        (QList<SoundCue> { SoundCue::FinalSecond, SoundCue::FirstPress, SoundCue::FinalSecond, SoundCue::TimeUp }));

    // The next draw starts afresh.
    f.screen.drawQuestion();
    QCOMPARE(f.board.view(), BuzzerView());
}

void TestBuzzerBoard::idleWithoutABuzzerQuestion()
{
    Fixture f;
    f.press(keyJia, 10); // nothing shown yet
    f.screen.selectQuestionType(u"必答题"_s);
    f.screen.drawQuestion();
    f.press(keyJia, 20);
    f.screen.startCountdown();
    f.press(keyYi, 30);
    QCOMPARE(f.board.view(), BuzzerView());
    QCOMPARE(f.screen.screen().countdownInterval, 1000);
    f.screen.selectQuestionType(u"抢答题"_s); // chosen, nothing drawn
    f.press(keyYi, 40);
    QCOMPARE(f.board.view(), BuzzerView());
}

void TestBuzzerBoard::tieAndHostKey()
{
    Fixture f;
    f.drawBuzzerQuestion();
    f.board.armByHost();
    f.press(keyBing, 1500);
    f.press(keyJia, 1500);
    f.press(keyDing, 1502);
    QCOMPARE(f.board.view().winner, u"丙、甲 同时"_s);
    QCOMPARE(f.board.view().order, u"丁 +2 ms"_s);
    QCOMPARE(f.board.view().falseStarts, QString());
}

void TestBuzzerBoard::countdownKeepsRunningWhenSetSo()
{
    Fixture f;
    f.board.setRules(buzzerRulesFrom(u"200"_s, u"0"_s));
    f.drawBuzzerQuestion();
    f.press(keyJia, 900);
    f.now = 1000;
    f.screen.startCountdown();
    f.press(keyJia, 1050); // still locked out: 200 ms from 900
    f.press(keyYi, 1120);
    f.press(keyJia, 1130); // free again
    QCOMPARE(f.board.view().winner, u"乙"_s);
    QCOMPARE(f.board.view().order, u"甲 +10 ms"_s);
    QCOMPARE(f.screen.screen().countdownInterval, 1000);
}

void TestBuzzerBoard::typeCommandClearsTheRound()
{
    Fixture f;
    f.drawBuzzerQuestion();
    f.screen.startCountdown();
    f.press(keyJia, 1200);
    QCOMPARE(f.board.view().winner, u"甲"_s);
    f.screen.selectRiskType();
    QCOMPARE(f.board.view(), BuzzerView());
    f.press(keyYi, 1300);
    QCOMPARE(f.board.view(), BuzzerView());
}

QTEST_GUILESS_MAIN(TestBuzzerBoard)
#include "tst_buzzerboard.moc"
