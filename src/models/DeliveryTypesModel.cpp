#include "models/DeliveryTypesModel.h"

#include "util/JsonFields.h"

namespace {

using JsonFields::field;

constexpr auto kFields = std::tuple{
    field("name", &DeliveryTypesModel::name),
    field("value", &DeliveryTypesModel::value),
};

}  // namespace

DeliveryTypesModel DeliveryTypesModel::fromJson(const Json& json) { return JsonFields::read<DeliveryTypesModel>(json, kFields); }

Json DeliveryTypesModel::toJson() const { return JsonFields::write(*this, kFields); }
