/*
 * Reads a payment type from JSON and writes it back. The two ids and the custom data go through
 * guarded readers: a value they leave out is reported to RecordEvents and the rest of the record
 * is still read, whereas the other keys use the plain JsonRead readers. The guarded readers fill a
 * failure text, and an empty one means there is nothing to report. Custom data may arrive as an
 * object or as JSON text, but it is kept and written as an object.
 */
#include "models/PaymentTypes.h"

#include "models/RecordEvents.h"
#include "models/RecordRead.h"
#include "util/AppError.h"

namespace {

const QString kIdsStage = QStringLiteral("masteruserid or paymenttype is not verified");
const QString kCustomDataStage = QStringLiteral("Custom Data Convert Error");

// Used in event and error texts, so that a kind can be named without its value. Integers also pass
// the general number test and must therefore be tested first.
QString kindName(const Json* value) {
    if (!value || value->is_null()) return QStringLiteral("null");
    if (value->is_number_integer()) return QStringLiteral("integer");
    if (value->is_number()) return QStringLiteral("floating");
    if (value->is_string()) return QStringLiteral("text");
    if (value->is_boolean()) return QStringLiteral("flag");
    if (value->is_array()) return QStringLiteral("list");
    return QStringLiteral("object");
}

// Parses the text form of the value as a decimal integer (an integer or a text holding one).
std::optional<qint64> guardedInteger(const Json* value, const char* key, QString& failure) {
    // A missing or null id is no failure: the text stays empty and no event is sent.
    if (!value) return std::nullopt;
    if (value->is_number_integer()) {
        // A JSON integer can still be too large for qint64, as 9223372036854775808 is by one; it
        // is left out, not wrapped.
        if (const std::optional<qint64> n = JsonRead::int64Of(*value)) return n;
        failure = QStringLiteral("\"%1\" is beyond the largest integer a record holds").arg(QLatin1String(key));
        return std::nullopt;
    }
    // The text "12" gives 12, while 2.5, true, an empty text and " 12" fail, because only digits
    // with an optional leading sign are accepted.
    if (auto parsed = RecordRead::parseDecimalInteger(RecordRead::textForm(value))) return parsed;
    failure = QStringLiteral("\"%1\" is not a decimal integer").arg(QLatin1String(key));
    return std::nullopt;
}

void readIds(const Json& json, PaymentTypes& type) {
    const Json* masterUserId = RecordRead::find(json, "masterUserId");
    const Json* paymentType = RecordRead::find(json, "paymentType");
    QString failure;
    type.masterUserId = guardedInteger(masterUserId, "masterUserId", failure);
    // The first failure stops the reading: with a bad masterUserId, paymentType stays empty even
    // if its value is good. The event still shows both raw values and their kinds.
    if (failure.isEmpty()) type.paymentType = guardedInteger(paymentType, "paymentType", failure);
    if (failure.isEmpty()) return;
    RecordEvents::report(kIdsStage,
                QStringLiteral("MasterUserId: %1(%2) - PaymentType: %3(%4)")
                    .arg(RecordRead::textForm(masterUserId), kindName(masterUserId), RecordRead::textForm(paymentType),
                         kindName(paymentType)),
                failure);
}

// The custom data as an object, or none. The event names only the kind of failure: the
// data holds terminal credentials and never goes into a log.
std::optional<Json> readCustomData(const Json& json) {
    const Json* value = RecordRead::find(json, "customData");
    if (!value) return std::nullopt;
    if (value->is_object()) return *value;
    // A list, a number or a flag is not reported and left out like bad text: it throws and ends
    // the reading of the whole payment type.
    if (!value->is_string())
        throw AppError(QStringLiteral("\"customData\" is %1, expected an object or a text").arg(QLatin1String(value->type_name())));
    const std::string& text = value->get_ref<const std::string&>();
    const QByteArray utf8 = QByteArray::fromStdString(text);
    std::optional<Json> decoded;
    QString failure;
    // The shape is checked on the raw bytes before parsing, so text that is too deep or has too
    // many keys never reaches tryParse. Text holding just null means no custom data and returns
    // without an event.
    if (const JsonRead::Shape shape = JsonRead::shapeOf(utf8); shape == JsonRead::Shape::TooDeep)
        failure = QStringLiteral("The custom data text is nested deeper than %1 levels").arg(JsonRead::maxDepth);
    else if (shape == JsonRead::Shape::TooManyKeys)
        failure = QStringLiteral("The custom data text has more than %1 keys in one object").arg(JsonRead::maxKeys);
    else if (!(decoded = JsonRead::tryParse(utf8))) failure = QStringLiteral("The custom data text is not valid JSON");
    else if (decoded->is_null()) return std::nullopt;
    else if (!decoded->is_object())
        failure = QStringLiteral("The custom data text holds %1, not an object").arg(kindName(&*decoded));
    else return decoded;
    RecordEvents::report(kCustomDataStage, QStringLiteral("The payment type's custom data was left out"), failure);
    return std::nullopt;
}

}  // namespace

PaymentTypes PaymentTypes::fromJson(const Json& json) {
    PaymentTypes type;
    JsonRead::requireObject(json, "A payment type");
    readIds(json, type);
    type.name = JsonRead::text(json, "name");
    type.velmoId = JsonRead::text(json, "velmoId");
    // An id outside the known kinds, such as 9, leaves paymentKind empty without an error, and
    // toJson then writes "typeId" as null.
    if (const std::optional<qint64> typeId = JsonRead::integer(json, "typeId")) type.paymentKind = PaymentTypeEnums::fromTypeId(*typeId);
    type.displayName = JsonRead::text(json, "displayName");
    type.createdAt = JsonRead::text(json, "createdAt");
    type.updatedAt = JsonRead::text(json, "updatedAt");
    type.customData = readCustomData(json);
    return type;
}

// Unset members are written as null, not left out, so the object has the same nine keys for each
// payment type.
Json PaymentTypes::toJson() const {
    Json json = Json::object();
    json["name"] = jsonOrNull(name);
    json["velmoId"] = jsonOrNull(velmoId);
    json["displayName"] = jsonOrNull(displayName);
    json["typeId"] = paymentKind ? Json(PaymentTypeEnums::typeIdOf(*paymentKind)) : Json(nullptr);
    json["customData"] = customData ? *customData : Json(nullptr);
    json["createdAt"] = jsonOrNull(createdAt);
    json["masterUserId"] = jsonOrNull(masterUserId);
    json["updatedAt"] = jsonOrNull(updatedAt);
    json["paymentType"] = jsonOrNull(paymentType);
    return json;
}
