#include "models/PortionModel.h"

#include "models/RecordRead.h"
#include "util/AppError.h"

namespace {

// A stored row keeps the price as its decimal text.
struct StoredPrice : JsonFields::Plain {
    void read(const Json& row, const char* key, std::optional<double>& out) const {
        out.reset();
        if (const std::optional<QString> stored = JsonRead::text(row, key)) {
            out = RecordRead::parseFiniteDouble(*stored);
            if (!out) throw AppError(QStringLiteral("The stored portion price is not a number"));
        }
    }
};

using JsonFields::field;

constexpr auto kFields = std::tuple{
    field("displayName", &PortionModel::displayName),
    field("velmoName", &PortionModel::velmoName),
    field("id", &PortionModel::id),
    field("velmoId", &PortionModel::velmoId),
    field("productId", &PortionModel::productId),
    field("sortOrder", &PortionModel::sortOrder),
    field("price", &PortionModel::price).inRow(StoredPrice{}),
};

}  // namespace

PortionModel PortionModel::fromJson(const Json& json) { return JsonFields::read<PortionModel>(json, kFields); }

PortionModel PortionModel::fromDb(const Json& row) { return JsonFields::readRow<PortionModel>(row, kFields); }

Json PortionModel::toJson() const { return JsonFields::write(*this, kFields); }
