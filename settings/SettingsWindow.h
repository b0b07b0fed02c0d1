#pragma once

#include "SettingsEditor.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScreen;

// "参数设置": the title picture, the cover picture, the font sizes and the
// contestants, each group applied by its own "确  定"; below them, the
// screens the contest and the host window use, and the phones. Fixed dialog;
// Esc closes it and applies nothing.
class SettingsWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsWindow)
public:
    explicit SettingsWindow(QWidget *parent = nullptr);

    // Whether the group applied last takes effect only at the next start: the
    // caller ends the program once this window is gone.
    bool endsProgram() const { return m_endsProgram; }

    void centreOn(const QScreen *screen);

    // Returns the chosen path, or an empty text when the user cancels.
    using FileChooser = std::function<QString(QWidget *parent)>;
    // Replaces the file dialog until called again with an empty chooser.
    static void setFileChooserForTesting(FileChooser chooser);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void browseForPicture(QLineEdit *pathBox, QPushButton *confirm);
    void openBuzzerLearning();
    void showScreens();
    void finish(const SettingsResult &result);

    SettingsEditor m_editor;
    bool m_endsProgram = false;

    QLineEdit *m_titlePath = nullptr; // 路径编辑框
    QLineEdit *m_coverPath = nullptr; // 路径编辑框1
    QLineEdit *m_questionSize = nullptr; // 编辑框1
    QLineEdit *m_answerSize = nullptr; // 编辑框2
    QPlainTextEdit *m_roster = nullptr; // 编辑框3
    QLineEdit *m_startScore = nullptr; // 编辑框4
    QLabel *m_screenChoice = nullptr; // 标签10
};
