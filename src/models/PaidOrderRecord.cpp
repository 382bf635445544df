/*
 * Turns a paid order into a JSON record and into one readable line for staff. Both forms walk the
 * basket lines and take names and portions from the same two helpers, so they call a product,
 * portion or tag the same. They differ where something is unset: the JSON writes null for a
 * missing name, ticket number or payment type, while the line puts a visible placeholder there.
 * Neither form changes the order.
 */
#include "models/PaidOrderRecord.h"

#include "models/PaymentTypes.h"
#include "models/ProductModel.h"
#include "util/SaleAmount.h"
#include "util/Utf8Text.h"

#include <QStringList>

namespace {

// The point-of-sale name, else the name the customer saw.
std::optional<QString> nameOf(const std::optional<QString>& velmoName, const std::optional<QString>& displayName) {
    // An empty name counts as missing here, but displayName is passed on as it is, so the result
    // can still be empty or unset.
    if (velmoName && !velmoName->isEmpty()) return velmoName;
    return displayName;
}

std::optional<QString> portionOf(const ProductModel& line) {
    // The check that currentPortionId is set matters: two unset optionals compare equal, so
    // without it a line with no chosen portion would match a portion that has no id.
    for (const PortionModel& p : line.portions)
        if (line.currentPortionId && p.id == line.currentPortionId) return nameOf(p.velmoName, p.displayName);
    return std::nullopt;
}

}  // namespace

Json PaidOrderRecord::toJson() const {
    Json items = Json::array();
    for (const ProductModel& line : lines) {
        Json tags = Json::array();
        for (const Tags& t : line.selectedOrderTags)
            tags.push_back(Json{{"tag", jsonOrNull(nameOf(t.velmoName, t.displayName))},
                                {"quantity", t.count.value_or(1)},
                                {"price", jsonOrNull(t.price)}});
        items.push_back(Json{{"product", jsonOrNull(nameOf(line.velmoName, line.displayName))},
                             {"portion", jsonOrNull(portionOf(line))},
                             {"quantity", line.quantity.value_or(1)},
                             {"price", jsonOrNull(line.price)},
                             {"orderTags", tags}});
    }
    Json record{{"ticketNumber", jsonOrNull(ticketNumber)},
                {"paymentType", jsonOrNull(paymentType ? paymentType->name : std::nullopt)},
                {"deliveryType", Utf8Text::string(deliveryType)},
                // The sum of prices carries binary noise (4.449999999999999): the shown cents.
                {"total", SaleAmount::shown(total)}};
    // The key exists only when an approved amount was set, unlike the ticket number, which is
    // written as null when unset.
    if (approvedAmount) record["approvedAmount"] = Utf8Text::string(*approvedAmount);
    record["lines"] = items;
    return record;
}

QString PaidOrderRecord::summary() const {
    QStringList items;
    for (const ProductModel& line : lines) {
        QStringList details;
        // The portion goes in before the tags, which gives "Large; Cheese x1"; a line with neither
        // gets no brackets.
        if (const std::optional<QString> portion = portionOf(line)) details << *portion;
        for (const Tags& t : line.selectedOrderTags)
            details << QStringLiteral("%1 x%2").arg(nameOf(t.velmoName, t.displayName).value_or(QStringLiteral("?"))).arg(t.count.value_or(1));
        QString item = QStringLiteral("%1 x %2").arg(line.quantity.value_or(1)).arg(nameOf(line.velmoName, line.displayName).value_or(QStringLiteral("?")));
        if (!details.isEmpty()) item += QStringLiteral(" (") + details.join(QStringLiteral("; ")) + QLatin1Char(')');
        items << item;
    }
    // A payment type without a name reads the same as no payment type at all.
    const QString payment = paymentType && paymentType->name ? *paymentType->name : QStringLiteral("no payment type");
    QString amount = SaleAmount::text(SaleAmount::cents(total));
    if (approvedAmount) amount += QStringLiteral(" (approved %1)").arg(*approvedAmount);
    // One arg call with all five texts fills the places in a single pass, so a product name that
    // contains "%2" is not taken for a place to fill.
    return QStringLiteral("Ticket %1, %2, %3, %4: %5")
        .arg(ticketNumber && !ticketNumber->isEmpty() ? *ticketNumber : QStringLiteral("***"), payment, deliveryType, amount,
             items.join(QStringLiteral(", ")));
}
