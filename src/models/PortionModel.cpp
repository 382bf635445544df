#include "models/PortionModel.h"

#include "models/RecordRead.h"
#include "util/AppError.h"

namespace {

PortionModel readPlain(const Json& json) {
    PortionModel portion;
    portion.displayName = JsonRead::text(json, "displayName");
    portion.velmoName = JsonRead::text(json, "velmoName");
    portion.id = JsonRead::integer(json, "id");
    portion.velmoId = JsonRead::integer(json, "velmoId");
    portion.productId = JsonRead::integer(json, "productId");
    portion.sortOrder = JsonRead::integer(json, "sortOrder");
    return portion;
}

}  // namespace

PortionModel PortionModel::fromJson(const Json& json) {
    PortionModel portion = readPlain(json);
    portion.price = JsonRead::number(json, "price");
    return portion;
}

PortionModel PortionModel::fromDb(const Json& row) {
    PortionModel portion = readPlain(row);
    portion.price = storedPrice(JsonRead::text(row, "price"));
    return portion;
}

std::optional<double> PortionModel::storedPrice(const std::optional<QString>& stored) {
    if (!stored) return std::nullopt;
    const std::optional<double> price = RecordRead::parseFiniteDouble(*stored);
    if (!price) throw AppError(QStringLiteral("The stored portion price is not a number"));
    return price;
}

Json PortionModel::toJson() const {
    Json json = Json::object();
    json["displayName"] = jsonOrNull(displayName);
    json["velmoName"] = jsonOrNull(velmoName);
    json["id"] = jsonOrNull(id);
    json["velmoId"] = jsonOrNull(velmoId);
    json["productId"] = jsonOrNull(productId);
    json["sortOrder"] = jsonOrNull(sortOrder);
    json["price"] = jsonOrNull(price);
    return json;
}
