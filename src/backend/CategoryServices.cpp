/*
 * Fetches the menu's categories through CloudReader::read, so failures and logging follow its
 * rules.
 */
#include "backend/CategoryServices.h"

#include "core/GVariables.h"
#include "backend/CloudReader.h"
#include "backend/RequestConstants.h"
#include "models/RecordRead.h"

QCoro::Task<QList<CategoryModel>> CategoryServices::getCategories() {
    co_return co_await CloudReader::read<QList<CategoryModel>>(
        GVariables::requestConstants().queries.getCategoriesProducts(), QStringLiteral("Get Categories"), [](const Json& answer) {
            // An answer whose data gives no Categories list becomes an empty menu, not a failure.
            return RecordRead::listOf<CategoryModel>(RecordRead::dataOf(answer), "Categories", &CategoryModel::fromJson)
                .value_or(QList<CategoryModel>());
        });
}
