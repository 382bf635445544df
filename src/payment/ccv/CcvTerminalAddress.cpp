/*
 * Turns a payment type's custom data into the address to connect to. A missing host is no error
 * and yields no address, while a port that is present but unreadable throws.
 */
#include "payment/ccv/CcvTerminalAddress.h"

#include "models/PaymentTypes.h"
#include "util/AppError.h"

namespace {

const char* const ipKey = "TerminalIP";
const char* const portKey = "TerminalPORT";

}  // namespace

QString CcvTerminalAddress::hostOf(const std::optional<PaymentTypes>& paymentType) {
    if (!paymentType || !paymentType->customData || !paymentType->customData->is_object()) return {};
    const Json& data = *paymentType->customData;
    const auto found = data.find(ipKey);
    if (found == data.end() || !found->is_string()) return {};
    return QString::fromStdString(found->get<std::string>()).trimmed();
}

std::optional<CcvTerminalAddress> CcvTerminalAddress::of(const std::optional<PaymentTypes>& paymentType) {
    const QString host = hostOf(paymentType);
    if (host.isEmpty()) return std::nullopt;
    CcvTerminalAddress address;
    address.host = host;
    // A non-empty host proves that the payment type and its custom data object exist, so both are
    // dereferenced unchecked.
    const Json& data = *paymentType->customData;
    const auto found = data.find(portKey);
    if (found == data.end() || found->is_null()) return address;
    if (!found->is_string())
        throw AppError(QStringLiteral("The terminal port must be text holding a whole number, not %1")
                           .arg(QString::fromStdString(found->dump())));
    const QString text = QString::fromStdString(found->get<std::string>());
    bool ok = false;
    const uint port = text.trimmed().toUInt(&ok);
    // The range is checked before the cast, which would quietly turn 70000 into 4464.
    if (!ok || port == 0 || port > 65535) throw AppError(QStringLiteral("The terminal port \"%1\" is not a port number").arg(text));
    address.port = static_cast<quint16>(port);
    return address;
}
