#pragma once

#include <QColor>
#include <QIdentityProxyModel>

// The bank rows' colours: white and light green in turn, light red for a cell
// that keeps its question from being drawn.
class BankShadingModel final : public QIdentityProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BankShadingModel)
public:
    static inline const QColor evenRowColour { 0xff, 0xff, 0xff };
    static inline const QColor oddRowColour { 0xe7, 0xef, 0xe7 };
    static inline const QColor problemColour { 0xff, 0xc8, 0xc8 };

    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
