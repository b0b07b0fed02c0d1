#pragma once

#include <QAbstractTableModel>

class BankEditor;

// The bank editor's rows as a table for a view: the seven grid columns, the
// titles as horizontal header, column 0 numbered and read-only. Edits go to
// the editor, and every change the editor makes shows here.
class BankTableModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BankTableModel)
public:
    enum Role {
        // Why the cell keeps its question from being drawn; empty when nothing is wrong.
        ProblemRole = Qt::UserRole + 1,
    };

    explicit BankTableModel(BankEditor &editor, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    BankEditor &m_editor;
};
