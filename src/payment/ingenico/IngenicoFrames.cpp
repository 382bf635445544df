#include "payment/ingenico/IngenicoFrames.h"

#include "core/GVariables.h"
#include "models/PaymentTypes.h"
#include "models/ProductModel.h"
#include "util/SaleAmount.h"
#include "state/BasketProvider.h"
#include "state/Converter.h"
#include "util/Utf8Text.h"

namespace {

std::string folded(const QString& text) { return Utf8Text::string(GVariables::converter().convertUtf8ToLatin1(text)); }

// The frame characters never appear inside the JSON: a name like "Wow!" must not end the
// frame early. They only occur inside strings, where the \u form reads back the same.
QByteArray framed(char start, const Json& body, char end) {
    QByteArray json = QByteArray::fromStdString(body.dump());
    for (const char c : {'^', '!', '?', '|'})
        json.replace(c, QByteArrayLiteral("\\u00") + QByteArray::number(uchar(c), 16));
    return start + json + end;
}

}  // namespace

namespace IngenicoFrames {

Json itemObject(const ProductModel& line) {
    const double price = BasketProvider::unitPrice(line);
    const qint64 quantity = line.quantity.value_or(0);
    Json item = Json::object();
    item["item_name"] = folded(line.velmoName.value_or(line.displayName.value_or(QString())));
    // The prices as the basket shows them (0.1 + 0.2 is 0.3), each rounded to cents.
    item["item_price"] = SaleAmount::shown(price);
    item["item_quantity"] = quantity;
    item["item_tax"] = jsonOrNull(line.vatDepartment);
    item["total_amount"] = SaleAmount::shown(price * double(quantity));
    item["entity"] = "";
    item["order_id"] = "";
    item["ticket_id"] = "";
    return item;
}

Json paymentObject(double total, const std::optional<PaymentTypes>& paymentType) {
    const QString name = paymentType && paymentType->name ? *paymentType->name : QStringLiteral("none");
    Json payment = Json::object();
    payment["payment_type"] = 2;
    payment["payment_amount"] = SaleAmount::shown(total);
    payment["payment_desc"] = folded(name);
    payment["customer_tax_id"] = "";
    payment["is_invoice"] = 0;
    return payment;
}

QByteArray itemsFrame(const Json& items) { return framed('^', items, '!'); }

QByteArray paymentFrame(const Json& payments) { return framed('?', payments, '|'); }

}  // namespace IngenicoFrames
