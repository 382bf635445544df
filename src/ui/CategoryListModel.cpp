/*
 * Answers view requests for a category row, taking the name from nameOf and the picture from
 * MenuPicture.
 */
#include "ui/CategoryListModel.h"

#include "ui/MenuPicture.h"

QString CategoryListModel::nameOf(const CategoryModel& category) {
    // A display name that is set but empty still wins; only an unset one falls back to velmoName.
    if (category.displayName) return *category.displayName;
    return category.velmoName.value_or(QString());
}

QVariant CategoryListModel::data(const QModelIndex& index, int role) const {
    const CategoryModel* category = at(index.row());
    if (!index.isValid() || !category) return {};
    switch (role) {
    case NameRole:
        return nameOf(*category);
    case PictureRole:
        return MenuPicture::savedPicture(category->savedPath);
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryListModel::roleNames() const { return {{NameRole, "name"}, {PictureRole, "picture"}}; }
