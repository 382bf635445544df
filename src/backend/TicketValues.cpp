#include "backend/TicketValues.h"

#include "models/DeviceInfoModel.h"
#include "models/PaymentTypes.h"
#include "models/ProductModel.h"
#include "payment/ccv/CCVCardServiceResponse.h"

TicketLine TicketLine::of(const ProductModel& line) {
    TicketLine out;
    out.productName = line.velmoName;
    out.price = line.price;
    out.quantity = line.quantity;
    for (const PortionModel& p : line.portions) {
        if (line.currentPortionId && p.id == line.currentPortionId) {
            out.portion = p.velmoName;
            break;
        }
    }
    return out;
}

TicketTags TicketTags::of(const std::optional<DeviceInfoModel>& device, const std::optional<PaymentTypes>& paymentType,
                          const QString& deliveryType) {
    TicketTags tags;
    tags.kioskName = device && device->displayName ? *device->displayName : QString();
    tags.paymentType = paymentType && paymentType->displayName ? *paymentType->displayName : QString();
    tags.deliveryType = deliveryType;
    return tags;
}

QString TicketPayment::recordText(const nlohmann::ordered_json& record) {
    if (record.is_null()) return QStringLiteral("null");
    if (record.is_string()) return QString::fromStdString(record.get<std::string>());
    if (record.is_object()) {
        QStringList entries;
        for (auto it = record.begin(); it != record.end(); ++it)
            entries << QString::fromStdString(it.key()) + QStringLiteral(": ") + recordText(it.value());
        return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    if (record.is_array()) {
        QStringList items;
        for (const auto& item : record) items << recordText(item);
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return QString::fromStdString(record.dump());
}

TicketPayment TicketPayment::of(const std::optional<PaymentTypes>& paymentType, const std::optional<CCVCardServiceResponse>& card,
                                std::optional<qint64> saleCents) {
    TicketPayment payment;
    if (paymentType) payment.paymentTypeName = paymentType->name;
    if (card) {
        payment.paymentData = recordText(card->toJson());
        if (card->tender && card->tender->totalAmount) payment.amountText = card->tender->totalAmount->value;
        payment.saleCents = saleCents;
    }
    return payment;
}
