/*
 * Serves each product row to a view by role, with rows and change signals coming from
 * RecordListModel.
 */
#include "ui/ProductListModel.h"

#include "state/Converter.h"
#include "core/GVariables.h"
#include "ui/MenuPicture.h"

QVariant ProductListModel::data(const QModelIndex& index, int role) const {
    const ProductModel* product = at(index.row());
    // An invalid index has row -1, for which at() gives null, so both cases return an empty value.
    if (!index.isValid() || !product) return {};
    switch (role) {
    case NameRole:
        return product->displayName.value_or(QString());
    case PriceRole:
        return GVariables::converter().getPriceWithCurrency(*product);
    case PictureRole:
        return MenuPicture::savedPicture(product->savedPath);
    default:
        return {};
    }
}

QHash<int, QByteArray> ProductListModel::roleNames() const {
    return {{NameRole, "name"}, {PriceRole, "priceText"}, {PictureRole, "picture"}};
}
