#include "ContestApp.h"

#include "BankWindow.h"
#include "BuzzerLearningWindow.h"
#include "BuzzerPanel.h"
#include "ContestSounds.h"
#include "CoverWindow.h"
#include "CuePlayers.h"
#include "GlobalHotkeys.h"
#include "HostWindow.h"
#include "MainConnection.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "ProgramPaths.h"
#include "ScoreWindow.h"
#include "SettingsWindow.h"

#include <QTimer>

#include <utility>

using namespace Qt::StringLiterals;

// The contest's commands as one window gives them: its messages open over it.
class ContestApp::CommandsFrom final : public ContestCommands
{
public:
    explicit CommandsFrom(ContestApp &app)
        : m_app(app)
    {
    }
    void setWindow(QWidget *window) { m_window = window; }

    void run(ContestCommand command) override
    {
        m_app.runFrom(m_window, [this, command] { m_app.run(command); });
    }
    void pressClickerKey(ClickerKey key) override
    {
        m_app.runFrom(m_window, [this, key] { m_app.pressClickerKey(key); });
    }
    void armBuzzers() override { m_app.armBuzzers(); }
    Outcome changeScore(int slot, int points) override { return m_app.changeScore(slot, points); }
    Outcome undoScore() override { return m_app.undoScore(); }
    Outcome redoScore() override { return m_app.redoScore(); }
    void openScoreboard() override { m_app.openScoreboard(); }
    void openBank() override { m_app.openBank(); }
    void openSettings() override { m_app.openSettings(); }
    void openBuzzerKeys() override { m_app.openBuzzerKeys(); }

private:
    ContestApp &m_app;
    QPointer<QWidget> m_window;
};

ContestApp::ContestApp()
    : m_screen(m_state, m_connection)
    , m_scores(m_connection)
{
    m_databaseCheck = MainConnection::open(m_connection, ProgramPaths::workingDirectory());
    // Unreadable scores show as no teams; the start's report names what is wrong with the file.
    m_scores.reload();
    m_window = std::make_unique<MainWindow>(m_screen);
    createBuzzersAndSounds();
    connectWindows();
    // Said once the window is up, so the quiz master learns it before the contest starts.
    QTimer::singleShot(0, this, &ContestApp::reportStartProblems);
}

ContestApp::~ContestApp()
{
    m_host.reset();
    m_window.reset();
}

// The buzzers name the scores' teams and take a hotkey of their own.
void ContestApp::createBuzzersAndSounds()
{
    m_cuePlayer = makeCuePlayer();
    m_sounds = new ContestSounds(m_screen, *m_cuePlayer, m_window.get());
    m_buzzers = new BuzzerPanel(m_window.get(), m_window->design(), m_screen, m_scores, m_window->hotkeys());
    connect(m_buzzers, &BuzzerPanel::firstPress, m_sounds, &ContestSounds::playFirstPress);
}

void ContestApp::connectWindows()
{
    MainWindow *window = m_window.get();
    connect(window, &MainWindow::scoreboardRequested, this, &ContestApp::openScoreboard);
    connect(window, &MainWindow::bankRequested, this, &ContestApp::openBank);
    connect(window, &MainWindow::settingsRequested, this, &ContestApp::openSettings);
    connect(window, &MainWindow::closing, this, [this] { m_connection.close(); });
    connect(&m_screen, &ContestScreen::messageRequested, this, &ContestApp::queueMessage);
    connect(&m_screen, &ContestScreen::coverScreenRequested, this, &ContestApp::openCoverScreen);
}

BuzzerBoard &ContestApp::buzzerBoard()
{
    return m_buzzers->board();
}

HostWindow *ContestApp::openHostWindow()
{
    m_hostCommands = std::make_unique<CommandsFrom>(*this);
    const auto hall = [this] {
        QWidget *window = hallWindow();
        // A screen another part brings over the hall (扫码加入) names itself.
        const QString name = window == m_window.get() ? u"比赛屏幕"_s
            : qobject_cast<CoverWindow *>(window)     ? u"全屏封面"_s
            : qobject_cast<ScoreWindow *>(window)     ? u"计分板"_s
                                                      : window->accessibleName();
        return HostWindow::HallView { window, name };
    };
    m_host = HostWindow::openFor({ *m_hostCommands, m_screen, m_scores, m_connection, &m_buzzers->board(), hall });
    if (!m_host)
        return nullptr;
    m_hostCommands->setWindow(m_host.get());
    setDialogOwner(m_host.get());
    connect(this, &ContestApp::hallWindowChanged, m_host.get(), &HostWindow::takeHallPicture);
    return m_host.get();
}

void ContestApp::reportStartProblems()
{
    // The contest screen's combinations and those the buzzers and the phones took.
    const GlobalHotkeys *hotkeys = m_window->hotkeys();
    m_screen.reportStartProblems(m_databaseCheck, hotkeys ? hotkeys->refused() : QStringList());
}

void ContestApp::queueMessage(const QString &title, const QString &text)
{
    m_messages.append({ m_messageOwner, title, text });
    if (!m_messageOpen)
        showNextMessage();
}

void ContestApp::showMessage(const QString &title, const QString &text)
{
    m_messages.append({ nullptr, title, text, false });
    if (!m_messageOpen)
        showNextMessage();
}

void ContestApp::showNextMessage()
{
    if (m_messages.isEmpty())
        return;
    const Message message = m_messages.takeFirst();
    m_messageOpen = true;
    QWidget *owner = message.owner ? message.owner.data() : m_window.get();
    MessageBox::open(owner, message.title, message.text,
        [this, alive = QPointer<ContestApp>(this), screenWaits = message.fromScreen] {
            if (!alive)
                return;
            m_messageOpen = false;
            if (screenWaits)
                m_screen.messageAnswered();
            showNextMessage();
        });
}

void ContestApp::runFrom(QWidget *window, const std::function<void()> &command)
{
    // The messages the command asks for open over that window.
    const QPointer<QWidget> before = m_messageOwner;
    m_messageOwner = window;
    command();
    m_messageOwner = before;
}

QWidget *ContestApp::hallWindow() const
{
    return m_overHall ? static_cast<QWidget *>(m_overHall.data()) : m_window.get();
}

QWidget *ContestApp::dialogOwner() const
{
    return m_dialogOwner ? m_dialogOwner.data() : m_window.get();
}

void ContestApp::run(ContestCommand command)
{
    m_screen.runCommand(command);
}

void ContestApp::pressClickerKey(ClickerKey key)
{
    m_screen.pressClickerKey(key);
}

void ContestApp::armBuzzers()
{
    m_buzzers->board().armByHost();
}

Outcome ContestApp::changeScore(int slot, int points)
{
    return m_scores.changeScore(slot, points);
}

Outcome ContestApp::undoScore()
{
    return m_scores.undo();
}

Outcome ContestApp::redoScore()
{
    return m_scores.redo();
}

void ContestApp::runOverContestScreen(QDialog &window)
{
    window.setWindowModality(Qt::WindowModal);
    // F5 may open the cover over the scoreboard: the hall sees the scoreboard again after it.
    const QPointer<QDialog> below = m_overHall;
    m_overHall = &window;
    Q_EMIT hallWindowChanged();
    // The commands that come while it is up (a hotkey) are not the one that opened it.
    const QPointer<QWidget> messageOwner = std::exchange(m_messageOwner, nullptr);
    window.exec();
    m_messageOwner = messageOwner;
    m_overHall = below;
    Q_EMIT hallWindowChanged();
}

void ContestApp::openScoreboard()
{
    if (m_scoreWindow)
        return; // the host's 录分 while the scoreboard is up already
    ScoreWindow window(m_scores, m_connection, m_window.get());
    m_scoreWindow = &window;
    runOverContestScreen(window);
}

void ContestApp::openBank()
{
    bool saved = false;
    {
        BankWindow window(ProgramPaths::workingDirectory(), dialogOwner());
        saved = window.exec() == QDialog::Accepted;
    }
    // The saved bank takes effect at the next start: the program ends now.
    if (saved)
        m_window->close();
}

void ContestApp::openSettings()
{
    bool endsProgram = false;
    {
        // No owner: centred on the screen, the contest screen stays as it is behind it.
        SettingsWindow window;
        window.centreOn(dialogOwner()->screen());
        window.exec();
        endsProgram = window.endsProgram();
    } // its connection goes with it, before the program ends
    // The roster may have changed there, and the buzzers' keys and rules. The
    // buzzers follow the roster: a new one has reloaded them already.
    const QStringList buzzerTeams = m_buzzers->board().teamNames();
    m_scores.reload();
    if (m_scores.names() == buzzerTeams)
        m_buzzers->reload();
    // New font sizes and a new title picture show only when the contest screen is made again.
    if (endsProgram)
        m_window->close();
}

void ContestApp::openBuzzerKeys()
{
    // On the host's screen when there is one.
    BuzzerLearningWindow window(m_scores.names(), dialogOwner());
    window.exec();
    m_buzzers->reload();
}

void ContestApp::openCoverScreen()
{
    // F5 again while the cover shows changes nothing.
    if (m_coverOpen)
        return;
    m_coverOpen = true;
    CoverWindow cover(m_window.get());
    runOverContestScreen(cover);
    m_coverOpen = false;
}
