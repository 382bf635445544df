#pragma once

#include <QString>
#include <optional>
#include <vector>

// One chosen order tag of a basket line as the ticket documents write it.
struct TicketOrderTag {
    QString tagName;               // the point-of-sale name of the tag's group; empty when unknown
    std::optional<QString> tag;    // the tag's point-of-sale name
    std::optional<qint64> quantity;  // the chosen count; none is written as 1
};

// The values of a basket line that the order documents carry.
struct TicketLine {
    std::optional<QString> productName;  // the line's point-of-sale name
    std::optional<double> price;
    std::optional<qint64> quantity;
    std::optional<QString> portion;      // the point-of-sale name of the chosen portion
    std::vector<TicketOrderTag> orderTags;
};

// The values of a payment that the pay document carries.
struct TicketPayment {
    std::optional<QString> paymentTypeName;
    QString paymentData;                  // the card answer as text, or empty
    std::optional<QString> amountText;    // the terminal's total amount as it sent it, or none
};
