/*
 * Shows the bank editor's rows as a spreadsheet-like table and turns keys, the context menu and
 * finished edits into BankEditor calls. Copy and paste work on the selection's bounding block, or
 * on the current cell when nothing is selected, through the system clipboard. Key commands run
 * only while no cell editor is open.
 */
#include "BankGrid.h"

#include "BankEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

// The keypad flag is ignored, so keypad keys count; other modifiers must match exactly, so
// Ctrl+Shift+Insert is not Ctrl+Insert.
bool isKey(const QKeyEvent *event, int key, Qt::KeyboardModifiers modifiers)
{
    return event->key() == key && (event->modifiers() & ~Qt::KeypadModifier) == modifiers;
}

} // namespace

BankGrid::BankGrid(BankEditor &editor, QWidget *parent)
    : QTableView(parent)
    , m_editor(editor)
{
    // Typing into a cell starts editing it, as in a spreadsheet.
    setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTextElideMode(Qt::ElideRight);
    setWordWrap(false);
    setTabKeyNavigation(true);
    verticalHeader()->hide(); // column 0 numbers the rows
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    // The seven columns fill the grid's width; the last one takes the pixels the
    // vertical scroll bar leaves, so no horizontal scroll bar hides the last row.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->setStretchLastSection(true);
}

QRect BankGrid::selectedBlock() const
{
    const QModelIndexList indexes = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (indexes.isEmpty()) {
        const QModelIndex current = currentIndex();
        // With neither a selection nor a current cell, the null QRect is invalid, and copy and
        // paste do nothing.
        return current.isValid() ? QRect(current.column(), current.row(), 1, 1) : QRect();
    }
    // The bounding rectangle of the selected cells, with x as column and y as row: cells (2,1) and
    // (4,3) give rows 2 to 4 and columns 1 to 3, unselected cells inside included.
    int top = indexes.first().row(), bottom = top;
    int left = indexes.first().column(), right = left;
    for (const QModelIndex &index : indexes) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void BankGrid::copySelection()
{
    const QRect block = selectedBlock();
    if (block.isValid())
        QApplication::clipboard()->setText(
            m_editor.copyBlock(block.top(), block.left(), block.bottom(), block.right()));
}

void BankGrid::cutSelection()
{
    copySelection();
    // The clear takes the selected cells themselves, not the bounding block the copy took.
    clearSelection();
}

void BankGrid::pasteAtCurrent()
{
    const QRect block = selectedBlock();
    if (!block.isValid())
        return;
    const int rows = m_editor.pasteBlock(block.top(), block.left(), QApplication::clipboard()->text());
    // Brings the last pasted row into view.
    if (rows > 1)
        scrollTo(model()->index(block.top() + rows - 1, block.left()));
}

void BankGrid::clearSelection()
{
    QModelIndexList indexes = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    // With nothing selected, Delete clears the current cell; the editor ignores non-editable
    // columns.
    if (indexes.isEmpty() && currentIndex().isValid())
        indexes << currentIndex();
    QList<std::pair<int, int>> cells;
    cells.reserve(indexes.size());
    for (const QModelIndex &index : std::as_const(indexes))
        cells.append({ index.row(), index.column() });
    m_editor.clearCells(cells);
}

void BankGrid::moveDown()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    const QModelIndex below = model()->index(current.row() + 1, current.column());
    // On the last row there is no index below, so the cursor stays.
    if (below.isValid())
        setCurrentIndex(below);
}

// True when the key was handled or swallowed; false leaves it to QTableView.
bool BankGrid::runKeyCommand(const QKeyEvent *event)
{
    if (isKey(event, Qt::Key_Insert, Qt::ControlModifier))
        copySelection();
    else if (isKey(event, Qt::Key_Insert, Qt::ShiftModifier))
        pasteAtCurrent();
    else if (isKey(event, Qt::Key_Delete, Qt::ShiftModifier))
        cutSelection();
    else if (isKey(event, Qt::Key_Delete, Qt::NoModifier))
        clearSelection();
    else if (isKey(event, Qt::Key_Return, Qt::NoModifier) || isKey(event, Qt::Key_Enter, Qt::NoModifier))
        moveDown();
    else
        // The contest screen's hotkeys: never a copy, cut or paste of the grid, whatever reaches it.
        return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste)
            || event->matches(QKeySequence::Cut);
    return true;
}

void BankGrid::keyPressEvent(QKeyEvent *event)
{
    // While a cell editor is open, these keys act on the text being typed.
    if (state() != QAbstractItemView::EditingState && runKeyCommand(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void BankGrid::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(u"复制\tCtrl+Insert"_s, this, &BankGrid::copySelection);
    menu.addAction(u"剪切\tShift+Delete"_s, this, &BankGrid::cutSelection);
    QAction *paste = menu.addAction(u"粘贴\tShift+Insert"_s, this, &BankGrid::pasteAtCurrent);
    // Paste is offered only when the clipboard holds text.
    paste->setEnabled(!QApplication::clipboard()->text().isEmpty());
    menu.addSeparator();
    menu.addAction(u"清除内容\tDelete"_s, this, &BankGrid::clearSelection);
    menu.exec(event->globalPos());
}

void BankGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter in a cell editor ends with the SubmitModelCache hint; Escape and Tab give other hints
    // and do not move down.
    QTableView::closeEditor(editor, hint);
    // Enter commits the cell and goes on to the one below, as in a spreadsheet.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        moveDown();
}
