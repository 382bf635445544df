#pragma once

#include "models/ProductModel.h"
#include "ui/RecordListModel.h"

// The product tiles of the selected category: name, price with currency and saved picture.
class ProductListModel : public RecordListModel<ProductModel> {
    Q_OBJECT
public:
    enum Role { NameRole = Qt::UserRole + 1, PriceRole, PictureRole };

    using RecordListModel::RecordListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};
