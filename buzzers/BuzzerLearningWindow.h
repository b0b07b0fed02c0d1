#pragma once

#include "BuzzerLearning.h"

#include <QDialog>

class QLabel;
struct HeardPress;

// "抢答器": asks for each team's key in turn and shows every team's buzzer.
// Keys are heard from every keyboard, whichever window has the focus; Esc
// skips a team, and once every team had its turn Esc closes the window. A
// press names its keyboard and lights up the teams whose buzzers are on it.
// Where the desktop cannot tell the keyboards apart it learns nothing and says why.
class BuzzerLearningWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BuzzerLearningWindow)
public:
    BuzzerLearningWindow(const QStringList &teamNames, QWidget *parent = nullptr);
    ~BuzzerLearningWindow() override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refuse();
    void hear(const HeardPress &heard);
    void showState();
    QString teamsTable() const;
    void fitHeight();

    BuzzerLearning m_learning;
    QLabel *m_prompt = nullptr;
    QLabel *m_feedback = nullptr;
    QLabel *m_keyboard = nullptr;
    QLabel *m_teams = nullptr;
    QLabel *m_problem = nullptr;
};
