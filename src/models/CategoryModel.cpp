/*
 * Builds a menu category from either a cloud object or a database row, through one field table
 * whose inRow entries change how a column is read. The products stay outside the table, and
 * ProductModel::fromJson builds each of them with options that name the source and, for the cloud,
 * carry the category's tax department.
 */
#include "models/CategoryModel.h"

#include "models/RecordRead.h"
#include "util/AppError.h"

namespace {

// A picture that is not a text is taken as no picture.
struct PictureText : JsonFields::Plain {
    // A number or an object under the key clears out instead of throwing, so a bad picture does
    // not cost the whole category.
    void read(const Json& json, const char* key, std::optional<QString>& out) const {
        const Json* picture = RecordRead::find(json, key);
        if (picture && picture->is_string()) out = QString::fromStdString(picture->get<std::string>());
        else out.reset();
    }
};

using JsonFields::field;
using JsonFields::Plain;

// The products are read apart: from the cloud with the category's tax department, from a row
// out of the JSON text under "productsJson".
constexpr auto kCategoryModelFields = std::tuple{
    field("id", &CategoryModel::id),
    field("velmoId", &CategoryModel::velmoId),
    field("parentId", &CategoryModel::parentId),
    field("sortOrder", &CategoryModel::sortOrder),
    field("masterUserId", &CategoryModel::masterUserId),
    field("velmoName", &CategoryModel::velmoName),
    field("displayName", &CategoryModel::displayName),
    field("createdAt", &CategoryModel::createdAt, RecordRead::TextForm{}),
    field("updateAt", &CategoryModel::updateAt, RecordRead::TextForm{}),
    field("displayPicture", &CategoryModel::displayPicture, PictureText{}).inRow(Plain{}),
    field("isActive", &CategoryModel::isActive).inRow(RecordRead::StoredFlag{}),
    field("savedPath", &CategoryModel::savedPath, JsonFields::Or("")).inRow(Plain{}),
};

}  // namespace

CategoryModel CategoryModel::fromJson(const Json& json) {
    CategoryModel category = JsonFields::read<CategoryModel>(json, kCategoryModelFields);
    const ProductModel::ReadOptions options{.fromDb = false, .vatDepartmentTax = JsonRead::text(json, "vatDepartment")};
    category.products = RecordRead::listOf<ProductModel>(json, "Products", [&](const Json& product) {
        return ProductModel::fromJson(product, options);
    });
    return category;
}

CategoryModel CategoryModel::fromDb(const Json& row) {
    // Checked first, so that a row lacking the column fails with an AppError naming it before
    // value() unwraps the decoded text.
    if (!RecordRead::find(row, "productsJson")) throw AppError(QStringLiteral("The category row has no \"productsJson\""));
    const Json products = RecordRead::decodedText(row, "productsJson").value();
    CategoryModel category = JsonFields::readRow<CategoryModel>(row, kCategoryModelFields);
    // Set before the null test, so a row whose decoded products are null has an empty list,
    // whereas a cloud category without "Products" has no list at all.
    category.products = QList<ProductModel>();
    if (!products.is_null()) {
        if (!products.is_array()) throw AppError(QStringLiteral("\"productsJson\" does not hold a list"));
        const ProductModel::ReadOptions options{.fromDb = true, .vatDepartmentTax = std::nullopt};
        // One element that is not an object fails the whole read, so no category is returned with
        // only part of its products.
        for (const Json& product : products)
            category.products->append(ProductModel::fromJson(JsonRead::requireObject(product, "productsJson"), options));
    }
    return category;
}
