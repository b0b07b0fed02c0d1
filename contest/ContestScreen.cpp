#include "ContestScreen.h"

#include "QuestionKinds.h"
#include "Recordset.h"
#include "TextNumber.h"
#include "UndrawnQuestions.h"

#include <chrono>
#include <random>

using namespace Qt::StringLiterals;

namespace {

const QString errorTitle = u"错误"_s;
const QString noneLeftMessage = u"无未抽过的该类型题，请添加！"_s;
const QString chooseValueMessage = u"请先选择分值：10、20 或 30"_s;
const QString stoppedCountdown = u"0"_s;
constexpr int countdownStopped = 0;
constexpr int countdownRunning = 1000;
constexpr double lastSecondsFrom = 5;

QString typeDescription(const QString &type)
{
    if (type == QuestionKinds::compulsory)
        return u"当前题型为必答题，回答正确加分，回答错误不加分不扣分。"_s;
    if (type == QuestionKinds::buzzer)
        return u"当前题型为抢答题，回答正确加分，回答错误扣分。"_s;
    if (type == QuestionKinds::risk)
        return u"当前题型为风险题，回答正确加分，回答错误扣分。"_s;
    return {};
}

QString countLine(int n)
{
    return u"题库中还有"_s + QString::number(n) + u"道该未抽过的该类型题"_s;
}

// Badge position of a risk value, or -1 for a value without a badge.
int badgeIndex(int value)
{
    switch (value) {
    case 10:
        return 0;
    case 20:
        return 1;
    case 30:
        return 2;
    default:
        return -1;
    }
}

// A fresh generator seeded from the clock for every draw, so a draw does not
// depend on the ones before it.
int clockSeededPick(int n)
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::seed_seq seed { quint32(quint64(ticks)), quint32(quint64(ticks) >> 32) };
    std::mt19937 generator(seed);
    return std::uniform_int_distribution<int>(0, n - 1)(generator);
}

} // namespace

ContestScreen::ContestScreen(ContestState &state, DbConnection &connection, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_connection(connection)
    , m_randomPick(clockSeededPick)
{
}

void ContestScreen::setRandomPick(RandomPick pick)
{
    m_randomPick = pick ? std::move(pick) : RandomPick(clockSeededPick);
}

void ContestScreen::setScreen(const ContestScreenState &screen)
{
    m_screen = screen;
}

void ContestScreen::selectQuestionType(const QString &chosen)
{
    // A copy: a receiver of the signals below may change whatever the argument refers to.
    const QString type = chosen;
    m_screen.typeLine = typeDescription(type);
    m_screen.answerTextVisible = false;
    stopCountdown();
    m_screen.questionText.clear();
    m_screen.countdownText = stoppedCountdown;
    m_screen.badgeVisible = { false, false, false };
    m_screen.answerCardVisible = false;
    m_screen.timeUp = false;
    m_awaitingRiskValue = false;
    m_screen.chosenType = type;
    countUndrawn(type, std::nullopt);
    m_state.currentType = type;
    Q_EMIT screenChanged();
}

void ContestScreen::selectRiskType()
{
    m_screen.typeLine = typeDescription(QuestionKinds::risk);
    m_screen.answerTextVisible = false;
    m_screen.badgeVisible = { true, true, true };
    stopCountdown();
    m_screen.questionVisible = false;
    m_screen.countdownText = stoppedCountdown;
    m_screen.answerCardVisible = false;
    // The screen now says 风险题 while the state still holds the type before
    // it: a draw must wait for the value instead of drawing that older type.
    m_awaitingRiskValue = true;
    m_screen.timeUp = false;
    m_screen.chosenType = QuestionKinds::risk;
    countUndrawn(QuestionKinds::risk, std::nullopt);
    Q_EMIT screenChanged();
}

void ContestScreen::selectRiskValue(int value)
{
    const int badge = badgeIndex(value);
    if (badge < 0)
        return; // only 10, 20 and 30 have a badge and a count query
    m_screen.badgeVisible = { false, false, false };
    m_screen.badgeVisible[size_t(badge)] = true;
    m_screen.answerCardVisible = false;
    m_screen.answerTextVisible = false;
    stopCountdown();
    m_screen.questionVisible = false;
    m_screen.countdownText = stoppedCountdown;
    m_awaitingRiskValue = false;
    m_screen.timeUp = false;
    m_screen.chosenType = QuestionKinds::risk;
    countUndrawn(QuestionKinds::risk, value);
    m_state.currentType = QuestionKinds::risk;
    m_state.currentValue = value;
    Q_EMIT screenChanged();
}

void ContestScreen::drawQuestion()
{
    if (m_awaitingRiskValue) {
        // Nothing changes: the badges stay up for the quiz master to choose.
        showMessage(chooseValueMessage);
        return;
    }
    m_screen.answerTextVisible = false;
    stopCountdown();
    m_screen.timeUp = false;
    m_screen.badgeVisible = { false, false, false };
    m_screen.questionVisible = true;
    m_screen.answerCardVisible = false;

    const QString type = m_state.currentType;
    const std::optional<int> value
        = type == QuestionKinds::risk ? std::optional<int>(m_state.currentValue) : std::nullopt;

    Recordset recordset;
    recordset.setConnection(&m_connection);
    // The mark is committed before anything shows the question: a question on
    // screen is a question the bank knows as drawn.
    const UndrawnQuestions::Draw draw
        = UndrawnQuestions::drawOne(recordset, type, value, [this](int n) { return pick(n); });
    switch (draw.result) {
    case UndrawnQuestions::Draw::Result::NoneLeft:
        showMessage(noneLeftMessage);
        return;
    case UndrawnQuestions::Draw::Result::Failed:
        showMessage(draw.outcome.error);
        return;
    case UndrawnQuestions::Draw::Result::Drawn:
        break;
    }

    m_screen.countLine = countLine(draw.left);
    m_state.drawnQuestion = draw.question;
    m_screen.answerText = draw.question.answer;
    m_screen.questionText = draw.question.text;
    m_screen.countdownText = draw.question.timeLimit;
    Q_EMIT questionDrawn();
    Q_EMIT screenChanged();
}

void ContestScreen::toggleAnswer()
{
    m_screen.answerCardVisible = !m_screen.answerCardVisible;
    m_screen.badgeVisible = { false, false, false };
    m_screen.answerTextVisible = !m_screen.answerTextVisible;
    Q_EMIT screenChanged();
}

void ContestScreen::startCountdown()
{
    if (m_screen.countdownText == stoppedCountdown) {
        stopCountdown();
    } else {
        m_screen.countdownInterval = countdownRunning;
        Q_EMIT countdownTimerSet(countdownRunning);
        m_screen.lastSeconds = textToNumber(m_screen.countdownText) <= lastSecondsFrom;
    }
    Q_EMIT screenChanged();
}

void ContestScreen::countdownTick()
{
    const double next = textToNumber(m_screen.countdownText) - 1;
    // A time limit such as "10.5" or "abc" never lands on exactly 0: the
    // countdown ends wherever it reaches 0 or passes it.
    if (next <= 0) {
        m_screen.countdownText = stoppedCountdown;
        stopCountdown();
        m_screen.timeUp = true;
    } else {
        m_screen.countdownText = shortestDecimal(next);
        m_screen.lastSeconds = next <= lastSecondsFrom;
    }
    Q_EMIT screenChanged();
}

void ContestScreen::holdCountdown()
{
    if (m_screen.countdownInterval == countdownStopped)
        return;
    stopCountdown();
    Q_EMIT screenChanged();
}

void ContestScreen::dispatchHotkey(QKeyCombination keys)
{
    // While a message waits for its OK, the quiz master answers it first: a
    // hotkey pressed meanwhile would change the screen under the message.
    if (m_unansweredMessages > 0)
        return;
    if (const std::optional<ContestCommand> command = hotkeyCommand(keys))
        runCommand(*command);
}

void ContestScreen::messageAnswered()
{
    if (m_unansweredMessages > 0)
        --m_unansweredMessages;
}

void ContestScreen::runCommand(ContestCommand command)
{
    switch (command) {
    case ContestCommand::RiskValue10:
        selectRiskValue(10);
        break;
    case ContestCommand::RiskValue20:
        selectRiskValue(20);
        break;
    case ContestCommand::RiskValue30:
        selectRiskValue(30);
        break;
    case ContestCommand::Draw:
        drawQuestion();
        break;
    case ContestCommand::CoverScreen:
        Q_EMIT coverScreenRequested();
        break;
    case ContestCommand::ToggleAnswer:
        toggleAnswer();
        break;
    case ContestCommand::TypeCompulsory:
        selectQuestionType(QuestionKinds::compulsory);
        break;
    case ContestCommand::TypeBuzzer:
        selectQuestionType(QuestionKinds::buzzer);
        break;
    case ContestCommand::TypeRisk:
        selectRiskType();
        break;
    case ContestCommand::StartCountdown:
        startCountdown();
        break;
    }
}

void ContestScreen::pressClickerKey(ClickerKey key)
{
    if (const std::optional<ContestCommand> command = clickerCommand(m_screen, key))
        runCommand(*command);
}

void ContestScreen::countUndrawn(const QString &type, std::optional<int> value)
{
    Recordset recordset;
    recordset.setConnection(&m_connection);
    const UndrawnQuestions::Count counted = UndrawnQuestions::count(recordset, type, value);
    if (!counted.outcome) {
        // Not "none left": the quiz master must learn that the bank could not be read.
        m_screen.countLine.clear();
        showMessage(counted.outcome.error);
    } else if (counted.n == 0) {
        m_screen.countLine.clear();
        showMessage(noneLeftMessage);
    } else {
        m_screen.countLine = countLine(counted.n);
    }
}

void ContestScreen::reportStartProblems(const Outcome &database, const QStringList &refusedKeys)
{
    if (!database)
        showMessage(database.error);
    if (!refusedKeys.isEmpty()) {
        showMessage(u"以下组合键已被其他程序占用，在本程序中不起作用：%1。\n"
                    "其余组合键和窗口上的按钮照常可用。"_s.arg(refusedKeys.join(u"、"_s)));
    }
}

void ContestScreen::setHotkeyNotice(const QString &notice)
{
    if (m_screen.hotkeyNotice == notice)
        return;
    m_screen.hotkeyNotice = notice;
    Q_EMIT screenChanged();
}

void ContestScreen::stopCountdown()
{
    m_screen.countdownInterval = countdownStopped;
    m_screen.lastSeconds = false;
    Q_EMIT countdownTimerSet(countdownStopped);
}

int ContestScreen::pick(int n)
{
    // An injected picker out of range must not reach the query as a position.
    return std::clamp(m_randomPick(n), 0, n - 1);
}

void ContestScreen::showMessage(const QString &text)
{
    // The window repaints before the box appears, so the box sits over the
    // screen as the command left it so far.
    Q_EMIT screenChanged();
    ++m_unansweredMessages;
    Q_EMIT messageRequested(errorTitle, text);
}
