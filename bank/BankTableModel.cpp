/*
 * Presents the BankEditor's cells to a view and passes edits back to it. Each read asks the editor
 * afresh: the display text is flattened to one line, the edit text is given as stored, and a
 * cell's problem comes through ProblemRole and the tooltip. The editor's change, insert and reset
 * signals become the model's own notifications, with each begin signal before the editor changes
 * its rows and each end signal after, so the view always sees counts that match the editor.
 */
#include "BankTableModel.h"

#include "BankEditor.h"

using namespace Qt::StringLiterals;

namespace {

// A cell shows one line: line breaks of a long question show as a mark, and the
// editor and the tooltip show the text whole.
QString oneLine(QString text)
{
    // The two-character Windows line end goes first, so "a\r\nb" becomes "a↵b" and not "a↵↵b".
    text.replace(u"\r\n"_s, u"↵"_s);
    text.replace(u'\n', u'↵');
    text.replace(u'\r', u'↵');
    return text;
}

bool isLongTextColumn(int column)
{
    return column == BankColumns::Text || column == BankColumns::Answer;
}

} // namespace

BankTableModel::BankTableModel(BankEditor &editor, QObject *parent)
    : QAbstractTableModel(parent)
    , m_editor(editor)
{
    // A changed row is refreshed across every column, from 0 to the editor's last.
    connect(&m_editor, &BankEditor::rowsChanged, this,
        [this](int first, int last) { Q_EMIT dataChanged(index(first, 0), index(last, m_editor.columnCount() - 1)); });
    connect(&m_editor, &BankEditor::rowsAboutToBeAdded, this,
        [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&m_editor, &BankEditor::rowsAdded, this, [this] { endInsertRows(); });
    connect(&m_editor, &BankEditor::gridAboutToBeReset, this, [this] { beginResetModel(); });
    // After a reset the titles and the column count can differ, as after an import, so the whole
    // horizontal header is refreshed too.
    connect(&m_editor, &BankEditor::gridReset, this, [this] {
        endResetModel();
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_editor.columnCount() - 1);
    });
}

int BankTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows, and no item has children.
    return parent.isValid() ? 0 : m_editor.rowCount();
}

int BankTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_editor.columnCount();
}

QVariant BankTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return oneLine(m_editor.cell(row, column));
    case Qt::EditRole:
        return m_editor.cell(row, column);
    // A problem wins over the text; otherwise a long-text cell shows its whole text, line breaks
    // included, since the display shows it flattened.
    case Qt::ToolTipRole: {
        const QString problem = m_editor.cellProblem(row, column);
        if (!problem.isEmpty())
            return problem;
        if (isLongTextColumn(column) && !m_editor.cell(row, column).isEmpty())
            return m_editor.cell(row, column);
        return {};
    }
    case ProblemRole:
        return m_editor.cellProblem(row, column);
    case Qt::TextAlignmentRole:
        return isLongTextColumn(column) ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
    default:
        return {};
    }
}

// Only the edit role writes, and the editor's own answer from setCell is returned as it is.
bool BankTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    return m_editor.setCell(index.row(), index.column(), value.toString());
}

QVariant BankTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_editor.columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_editor.titles().value(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags BankTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags readable = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The number and an import's columns past 是否抽过 are shown, never stored.
    const bool stored = index.column() > BankColumns::Number && index.column() < BankColumns::count;
    return stored ? readable | Qt::ItemIsEditable : readable;
}
