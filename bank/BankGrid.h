#pragma once

#include <QTableView>

class BankEditor;

// 高级表格1: the question grid, edited as in a spreadsheet. Typing replaces a
// cell, F2 or a double click edits it, Enter commits and moves down, Tab moves
// right, Delete empties the selected cells. Blocks are copied and pasted as
// tab-separated text through the context menu, Ctrl+Insert, Shift+Insert and
// Shift+Delete: Ctrl+C, Ctrl+V and Ctrl+X belong to the contest screen.
class BankGrid final : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BankGrid)
public:
    BankGrid(BankEditor &editor, QWidget *parent = nullptr);

    void copySelection();
    void cutSelection();
    void pasteAtCurrent();
    void clearSelection();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void moveDown();
    // The grid's own keys outside a cell editor; false when the key is not one of them.
    bool runKeyCommand(const QKeyEvent *event);
    // The bounding rectangle of the selection (or the current cell): top, left, bottom, right.
    QRect selectedBlock() const;

    BankEditor &m_editor;
};
