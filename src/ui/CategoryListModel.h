#pragma once

#include "models/CategoryModel.h"
#include "ui/RecordListModel.h"

// The category cards of a menu layout: name and saved picture.
class CategoryListModel : public RecordListModel<CategoryModel> {
    Q_OBJECT
public:
    enum Role { NameRole = Qt::UserRole + 1, PictureRole };

    using RecordListModel::RecordListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The display name, else the point-of-sale name, else empty.
    static QString nameOf(const CategoryModel& category);
};
