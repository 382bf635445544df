#include "payment/dojo/ReceiptLines.h"

#include "util/AppError.h"
#include "util/JsonRecordList.h"

namespace DojoJson {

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

Json textArray(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& t : texts) list.push_back(t.toStdString());
    return list;
}

}  // namespace DojoJson

ReceiptLine ReceiptLine::fromJson(const Json& json) {
    JsonRead::requireObject(json, "A receipt line");
    ReceiptLine line;
    std::optional<QStringList> format = DojoJson::textList(json, "format");
    if (!format) throw AppError(QStringLiteral("A receipt line has no \"format\""));
    line.format = std::move(*format);
    line.type = JsonRead::text(json, "type");
    line.value = JsonRead::text(json, "value");
    return line;
}

Json ReceiptLine::toJson() const {
    Json json = Json::object();
    json["format"] = DojoJson::textArray(format);
    json["type"] = jsonOrNull(type);
    json["value"] = jsonOrNull(value);
    return json;
}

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
