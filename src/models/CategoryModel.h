#pragma once

#include "models/ProductModel.h"

#include <QList>
#include <QString>
#include <optional>

// A menu category with its products. It has no JSON writer: the refill writes its row.
struct CategoryModel {
    std::optional<qint64> id;
    std::optional<qint64> velmoId;
    std::optional<qint64> parentId;
    std::optional<qint64> sortOrder;
    std::optional<qint64> masterUserId;
    std::optional<QString> velmoName;
    std::optional<QString> displayName;
    std::optional<QString> displayPicture;
    QString createdAt;
    QString updateAt;
    std::optional<QString> savedPath;
    std::optional<bool> isActive;
    std::optional<QList<ProductModel>> products;  // none when the cloud sent no "Products"

    // One element of the cloud's category list; its "vatDepartment" goes to the products
    // that have none of their own.
    static CategoryModel fromJson(const Json& json);
    // The JSON form of a categories row: the products are JSON text under "productsJson".
    static CategoryModel fromDb(const Json& row);

    bool operator==(const CategoryModel&) const = default;
};
