#include "BankShadingModel.h"

#include "BankTableModel.h"

#include <QBrush>

QVariant BankShadingModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::BackgroundRole || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    if (!index.data(BankTableModel::ProblemRole).toString().isEmpty())
        return QBrush(problemColour);
    // The first question row is white, the second light green, and so on.
    return QBrush(index.row() % 2 == 0 ? evenRowColour : oddRowColour);
}
