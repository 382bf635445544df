/*
 * Reads a portion from cloud JSON or from a stored row and writes it back, all through one field
 * table. The price alone has its own row reader, since a row keeps it as text. Both readers finish
 * in checked, so a portion with an amount out of range is refused whichever way it came.
 */
#include "models/PortionModel.h"

#include "models/RecordRead.h"
#include "util/AppError.h"

namespace {

// A stored row keeps the price as its decimal text.
struct StoredPrice : JsonFields::Plain {
    // A missing or null column leaves the price unset, which is different from a price of 0.
    void read(const Json& row, const char* key, std::optional<double>& out) const {
        out = PortionModel::storedPrice(JsonRead::text(row, key));
    }
};

using JsonFields::field;

constexpr auto kPortionModelFields = std::tuple{
    field("displayName", &PortionModel::displayName),
    field("velmoName", &PortionModel::velmoName),
    field("id", &PortionModel::id),
    field("velmoId", &PortionModel::velmoId),
    field("productId", &PortionModel::productId),
    field("sortOrder", &PortionModel::sortOrder),
    field("price", &PortionModel::price).inRow(StoredPrice{}),
};

// The price is printed and paid: one beyond any amount is refused with the portion's names.
PortionModel checked(PortionModel portion) {
    // The names are built up for the error text, for example: portion 4 "Large" of product 7. The
    // velmoName stands in only when displayName is unset.
    QString record = RecordRead::named("portion", portion.id, portion.displayName ? portion.displayName : portion.velmoName);
    if (portion.productId) record += QStringLiteral(" of product %1").arg(*portion.productId);
    RecordRead::requireAmount(portion.price, "price", record);
    return portion;
}

}  // namespace

PortionModel PortionModel::fromJson(const Json& json) { return checked(JsonFields::read<PortionModel>(json, kPortionModelFields)); }

PortionModel PortionModel::fromDb(const Json& row) { return checked(JsonFields::readRow<PortionModel>(row, kPortionModelFields)); }

std::optional<double> PortionModel::storedPrice(const std::optional<QString>& stored) {
    if (!stored) return std::nullopt;
    // Spaces around the number are allowed, so " 12.50 " gives 12.5; an empty text, "abc" and
    // "inf" all throw.
    const std::optional<double> price = RecordRead::parseFiniteDouble(*stored);
    if (!price) throw AppError(QStringLiteral("The stored portion price is not a number"));
    return price;
}

Json PortionModel::toJson() const { return JsonFields::write(*this, kPortionModelFields); }
