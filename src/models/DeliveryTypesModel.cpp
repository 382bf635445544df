/*
 * Reads and writes an order type through one table of keys and members, so a new member needs one
 * entry here to take part in both.
 */
#include "models/DeliveryTypesModel.h"

#include "util/JsonFields.h"

namespace {

using JsonFields::field;

constexpr auto kDeliveryTypesModelFields = std::tuple{
    field("name", &DeliveryTypesModel::name),
    field("value", &DeliveryTypesModel::value),
};

}  // namespace

DeliveryTypesModel DeliveryTypesModel::fromJson(const Json& json) { return JsonFields::read<DeliveryTypesModel>(json, kDeliveryTypesModelFields); }

Json DeliveryTypesModel::toJson() const { return JsonFields::write(*this, kDeliveryTypesModelFields); }
