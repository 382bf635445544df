/*
 * Converts a terminal kind to and from its JSON "typeId" and gives its text name.
 */
#include "models/PaymentTypeEnum.h"

namespace PaymentTypeEnums {

std::optional<PaymentTypeEnum> fromTypeId(qint64 typeId) {
    // Checked before the cast: 1 becomes cash and 5 ingenico, while 0 and 6 give none. A kind
    // added to the enum needs this bound raised.
    if (typeId < 1 || typeId > 5) return std::nullopt;
    return PaymentTypeEnum(typeId - 1);
}

qint64 typeIdOf(PaymentTypeEnum kind) { return qint64(kind) + 1; }

QString textOf(PaymentTypeEnum kind) {
    const char* name = "";
    switch (kind) {
    case PaymentTypeEnum::cash: name = "cash"; break;
    case PaymentTypeEnum::ccv: name = "ccv"; break;
    case PaymentTypeEnum::dojo: name = "dojo"; break;
    case PaymentTypeEnum::worldlineTim: name = "worldlineTim"; break;
    case PaymentTypeEnum::ingenico: name = "ingenico"; break;
    }
    return QStringLiteral("PaymentTypeEnum.") + QLatin1String(name);
}

}  // namespace PaymentTypeEnums
