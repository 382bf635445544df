#pragma once

#include <QString>
#include <optional>
#include <vector>

struct ProductModel;
struct DeviceInfoModel;
struct PaymentTypes;
struct CardData;

// One chosen order tag of a basket line as the ticket documents write it.
struct TicketOrderTag {
    QString tagName;                 // the point-of-sale name of the tag's group; empty when unknown
    std::optional<QString> tag;      // the tag's point-of-sale name
    std::optional<qint64> quantity;  // the chosen count; none is written as 1
};

// The values of a basket line that the order documents carry.
struct TicketLine {
    std::optional<QString> productName;  // the line's point-of-sale name
    std::optional<double> price;
    std::optional<qint64> quantity;
    std::optional<QString> portion;  // the point-of-sale name of the chosen portion
    std::vector<TicketOrderTag> orderTags;

    // Name, price, quantity and the portion whose id is the line's current portion; the
    // order tags are filled separately (their group names come from the local database).
    static TicketLine of(const ProductModel& line);
};

// The ticket's three tags: the kiosk's name, the payment type's display name and the delivery type.
struct TicketTags {
    QString kioskName;
    QString paymentType;
    QString deliveryType;

    static TicketTags of(const std::optional<DeviceInfoModel>& device, const std::optional<PaymentTypes>& paymentType,
                         const QString& deliveryType);
};

// The values of a payment that the pay document carries.
struct TicketPayment {
    std::optional<QString> paymentTypeName;
    QString paymentData;                // the card answer as text, or empty
    std::optional<QString> amountText;  // the terminal's total amount as it sent it, or none
    // The sale's amount in cents: what a CCV sale pays, whatever text the terminal wrote.
    std::optional<qint64> saleCents;

    // Only a sale whose terminal handed over card data (a CCV sale) carries payment data and
    // an amount.
    static TicketPayment of(const std::optional<PaymentTypes>& paymentType, const std::optional<CardData>& card,
                            std::optional<qint64> saleCents = std::nullopt);
};
