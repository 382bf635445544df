#pragma once

#include "models/CategoryModel.h"

#include <QList>
#include <qcoro/qcorotask.h>

// Categories with their products from the cloud.
class CategoryServices {
public:
    virtual ~CategoryServices() = default;

    // The account's active categories, each with its active products (data.Categories).
    virtual QCoro::Task<QList<CategoryModel>> getCategories();
};
