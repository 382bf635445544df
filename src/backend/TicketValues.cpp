/*
 * Copies out of the kiosk's models the values that the ticket documents write; a missing source
 * leaves an empty string or no value.
 */
#include "backend/TicketValues.h"

#include "core/CardOutcome.h"
#include "models/DeviceInfoModel.h"
#include "models/PaymentTypes.h"
#include "models/ProductModel.h"

TicketLine TicketLine::of(const ProductModel& line) {
    TicketLine out;
    out.productName = line.velmoName;
    out.price = line.price;
    out.quantity = line.quantity;
    for (const PortionModel& p : line.portions) {
        // A line with no current portion gets none, however the ids compare; the first match ends
        // the search.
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
    // A missing device and a device without a display name both give an empty name.
    tags.kioskName = device && device->displayName ? *device->displayName : QString();
    tags.paymentType = paymentType && paymentType->displayName ? *paymentType->displayName : QString();
    tags.deliveryType = deliveryType;
    return tags;
}

TicketPayment TicketPayment::of(const std::optional<PaymentTypes>& paymentType, const std::optional<CardData>& card,
                                std::optional<qint64> saleCents) {
    TicketPayment payment;
    if (paymentType) payment.paymentTypeName = paymentType->name;
    // An amount passed without card data is dropped: 1250 cents and no card leave saleCents none.
    if (card) {
        payment.paymentData = card->paymentData;
        payment.amountText = card->amountText;
        payment.saleCents = saleCents;
    }
    return payment;
}
