#pragma once

#include <QString>
#include <optional>

// The kind of terminal that takes a payment. The order is the JSON form: "typeId" is the
// position plus one.
enum class PaymentTypeEnum { cash, ccv, dojo, worldlineTim, ingenico };

namespace PaymentTypeEnums {

// 1 to 5; any other id is no kind.
std::optional<PaymentTypeEnum> fromTypeId(qint64 typeId);
qint64 typeIdOf(PaymentTypeEnum kind);
// "PaymentTypeEnum." followed by the value's name.
QString textOf(PaymentTypeEnum kind);

}  // namespace PaymentTypeEnums
