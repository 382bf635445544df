#include "models/CategoryModel.h"

#include "models/RecordRead.h"
#include "util/AppError.h"

namespace {

CategoryModel readCommon(const Json& json) {
    CategoryModel category;
    category.id = JsonRead::integer(json, "id");
    category.velmoId = JsonRead::integer(json, "velmoId");
    category.parentId = JsonRead::integer(json, "parentId");
    category.sortOrder = JsonRead::integer(json, "sortOrder");
    category.masterUserId = JsonRead::integer(json, "masterUserId");
    category.velmoName = JsonRead::text(json, "velmoName");
    category.displayName = JsonRead::text(json, "displayName");
    category.createdAt = RecordRead::textForm(json, "createdAt");
    category.updateAt = RecordRead::textForm(json, "updateAt");
    return category;
}

}  // namespace

CategoryModel CategoryModel::fromJson(const Json& json) {
    CategoryModel category = readCommon(json);
    // A picture that is not a text is taken as no picture.
    if (const Json* picture = RecordRead::find(json, "displayPicture"); picture && picture->is_string())
        category.displayPicture = QString::fromStdString(picture->get<std::string>());
    category.isActive = JsonRead::boolean(json, "isActive");
    category.savedPath = JsonRead::text(json, "savedPath").value_or(QString());
    const ProductModel::ReadOptions options{.fromDb = false, .vatDepartmentTax = JsonRead::text(json, "vatDepartment")};
    category.products = RecordRead::listOf<ProductModel>(json, "Products", [&](const Json& product) {
        return ProductModel::fromJson(product, options);
    });
    return category;
}

CategoryModel CategoryModel::fromDb(const Json& row) {
    if (!RecordRead::find(row, "productsJson")) throw AppError(QStringLiteral("The category row has no \"productsJson\""));
    const Json products = RecordRead::decodedText(row, "productsJson").value();
    CategoryModel category = readCommon(row);
    category.displayPicture = JsonRead::text(row, "displayPicture");
    category.savedPath = JsonRead::text(row, "savedPath");
    category.isActive = RecordRead::storedFlag(row, "isActive");
    category.products = QList<ProductModel>();
    if (!products.is_null()) {
        if (!products.is_array()) throw AppError(QStringLiteral("\"productsJson\" does not hold a list"));
        const ProductModel::ReadOptions options{.fromDb = true, .vatDepartmentTax = std::nullopt};
        for (const Json& product : products)
            category.products->append(ProductModel::fromJson(JsonRead::requireObject(product, "productsJson"), options));
    }
    return category;
}
