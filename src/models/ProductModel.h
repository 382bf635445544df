#pragma once

#include "models/OrderTagModel.h"
#include "models/PortionModel.h"
#include "models/Tags.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A product of the menu and, in the basket, one basket line.
struct ProductModel {
    std::optional<qint64> id;
    std::optional<qint64> velmoId;
    std::optional<qint64> sortOrder;
    std::optional<qint64> masterUserId;
    std::optional<qint64> categoryId;
    std::optional<qint64> quantity;  // basket count; never part of the JSON form
    std::optional<QString> velmoName;
    std::optional<QString> displayName;
    std::optional<QString> displayPicture;
    QString createdAt;  // read from "createdAt", written as "createAt"
    QString updatedAt;
    std::optional<QString> desc;
    std::optional<QString> savedPath;
    std::optional<QString> vatDepartment;
    std::optional<bool> isActive;
    QList<PortionModel> portions;
    std::optional<qint64> currentPortionId;
    QList<OrderTagModel> orderTags;
    QList<Tags> selectedOrderTags;
    QStringList allergens;
    std::optional<double> price;
    double taxRate = 0.0;

    struct ReadOptions {
        // The object comes from the stored product list of a category row.
        bool fromDb = false;
        // The category's tax department, used when the product has none of its own.
        std::optional<QString> vatDepartmentTax;
    };

    static ProductModel fromJson(const Json& json, const ReadOptions& options);
    static ProductModel fromJson(const Json& json) { return fromJson(json, ReadOptions{}); }
    Json toJson() const;

    // The basket's deep copy: the JSON object read straight back, no text in between.
    // The copy has no quantity, and its createdAt is "null" (the form writes "createAt").
    ProductModel copy() const { return fromJson(toJson()); }

    // The line total as text with two decimals: (price + each chosen tag's price x count)
    // x quantity, unset values counting as 0.
    QString totalPrice() const;

    // True when other is the same basket line: same product, same portion, and the same
    // chosen tags with the same count each (the tags' order does not matter).
    bool compare(const ProductModel& other) const;

    bool operator==(const ProductModel&) const = default;
};
