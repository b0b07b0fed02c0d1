#pragma once

#include "DesignBackground.h"
#include "DesignLayout.h"
#include "Scoreboard.h"

#include <QDialog>

#include <array>
#include <functional>

class DbConnection;
class NameLabel;
class PictureBox;
class QLabel;
class QPushButton;
class Scores;
class TransparentLabel;

// The scoreboard on the projected screen: one bar per contestant with the
// score above and the name below, and a "+" and a "-" button under each bar.
// Borderless, 1024 x 768 at the top of the screen or the design scaled to
// fill the whole screen; Esc closes it. It shows the program's scores as
// they change, wherever the change was made.
class ScoreWindow final : public QDialog
{
    Q_OBJECT
public:
    // Reads the scores again as it opens: another program may have changed the table.
    ScoreWindow(Scores &scores, DbConnection &connection, QWidget *parent = nullptr);

    // Asks where to save the results (the window's "导出成绩" dialog by
    // default); an empty answer cancels. Tests answer it themselves.
    using ExportFileChoice = std::function<QString(const QString &proposed)>;
    void setExportFileChoice(ExportFileChoice choose) { m_chooseExportFile = std::move(choose); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct SlotControls
    {
        PictureBox *bar = nullptr; // 图片框k
        NameLabel *name = nullptr; // 透明标签k
        TransparentLabel *score = nullptr; // 透明标签(10+k)
        QPushButton *plus = nullptr; // 按钮k
        QPushButton *minus = nullptr; // 按钮(10+k)
    };

    void createControls();
    QPushButton *createButton(const QString &objectName, const QString &caption);
    void applyLayout(const ChartLayout &layout);
    void showScores();
    void showOutcome(const Outcome &outcome);
    void createShortcuts();
    void undoOrRedo(bool undoing);
    void showStatusLine();
    void prepareStatusFont();
    void exportResults();
    QString chooseExportFile(const QString &proposed);

    Scoreboard m_scoreboard;
    std::array<SlotControls, 10> m_slots;
    QLabel *m_statusLine = nullptr; // 上一步
    ExportFileChoice m_chooseExportFile;
    DbConnection &m_connection;
    DesignLayout m_design; // every control's geometry and font, in design pixels
    DesignBackground m_background;
    bool m_painted = false;
};
