/*
 * Converts the receipt of a Dojo transaction between JSON and its structs. ReceiptLines reads the
 * two copies as record lists of ReceiptLine, whose fields are described once in receiptLineFields
 * and used for both directions. A wrong shape is refused with an AppError that names the key.
 */
#include "payment/dojo/ReceiptLines.h"

#include "util/AppError.h"
#include "util/JsonRecordList.h"

namespace DojoJson {

// Keeps an absent list apart from an empty one: no key gives none, [] gives an empty list. One
// item that is not a text refuses the whole list.
std::optional<QStringList> textList(const Json& object, const char* key) {
    const std::optional<Json> list = JsonRead::array(object, key);
    if (!list) return std::nullopt;
    QStringList texts;
    for (const Json& item : *list) {
        if (!item.is_string())
            throw AppError(QStringLiteral("\"%1\" holds %2, expected texts").arg(QLatin1String(key), QLatin1String(item.type_name())));
        texts.append(QString::fromStdString(item.get<std::string>()));
    }
    return texts;
}

// Assigns only after the checks, so "out" is unchanged when this throws.
void RequiredTexts::read(const Json& object, const char* key, QStringList& out) const {
    std::optional<QStringList> texts = textList(object, key);
    if (!texts) throw AppError(QStringLiteral("%1 has no \"%2\"").arg(QLatin1String(record), QLatin1String(key)));
    out = std::move(*texts);
}

}  // namespace DojoJson

namespace {
// A field added to ReceiptLine has to be added here as well, or it is neither read nor written.
constexpr auto receiptLineFields = std::tuple{JsonFields::field("format", &ReceiptLine::format, DojoJson::RequiredTexts("A receipt line")),
                                              JsonFields::field("type", &ReceiptLine::type), JsonFields::field("value", &ReceiptLine::value)};
}  // namespace

ReceiptLine ReceiptLine::fromJson(const Json& json) {
    JsonRead::requireObject(json, "A receipt line");
    return JsonFields::read<ReceiptLine>(json, receiptLineFields);
}

Json ReceiptLine::toJson() const { return JsonFields::write(*this, receiptLineFields); }

ReceiptLines ReceiptLines::fromJson(const Json& json) {
    JsonRead::requireObject(json, "The receipt lines");
    ReceiptLines lines;
    lines.merchant = JsonRead::recordList<Merchant>(json, "MERCHANT");
    lines.customer = JsonRead::recordList<Customer>(json, "CUSTOMER");
    return lines;
}

Json ReceiptLines::toJson() const {
    Json json = Json::object();
    JsonRead::putRecordList(json, "MERCHANT", merchant);
    JsonRead::putRecordList(json, "CUSTOMER", customer);
    return json;
}
