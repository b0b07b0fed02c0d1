#pragma once

#include "BankEditor.h"

#include <QDialog>

class BankGrid;
class BankShadingModel;
class BankTableModel;
class QLabel;
class QPushButton;

// 题库维护: the question bank editor. Shows the BankEditor's grid and forwards
// clicks and cursor moves to it. Closed by the close box or Esc it discards the
// edits; a successful save closes it with Accepted, after which the program ends.
class BankWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BankWindow)
public:
    // Opens the bank in "data.mdb" of the folder (the working directory for the program).
    explicit BankWindow(const QString &folder, QWidget *parent = nullptr);
    ~BankWindow() override;

    BankEditor &editor() { return m_editor; }
    BankGrid *grid() const { return m_grid; }

    // While an import reads a workbook, the grid and the buttons that change
    // or store it take nothing: what they did would be overwritten.
    void setImporting(bool importing);

Q_SIGNALS:
    // 按钮5 "打开EXCEL模板" and 按钮4 "导  入" were clicked. The spreadsheet
    // import answers them; the import fills the grid through editor().replaceGrid().
    void templateRequested();
    void importRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    QPushButton *addButton(const QString &objectName, const QString &caption, const QRect &place);
    void saveAndClose();
    void reportOpenProblem();

    BankEditor m_editor;
    Outcome m_opened; // what opening the bank found wrong, told once the window shows
    QString m_folder; // where the bank is saved
    bool m_openReported = false;
    BankTableModel *m_model = nullptr;
    BankShadingModel *m_shading = nullptr;
    QLabel *m_hint = nullptr; // 标签1
    BankGrid *m_grid = nullptr; // 高级表格1
    QList<QPushButton *> m_busyButtons; // 按钮4, 按钮2, 按钮1: idle during an import
};
