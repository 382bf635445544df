#include "models/ProductModel.h"

#include "models/RecordRead.h"
#include "util/AppError.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Fixed-point text with exactly two decimals; a value exactly halfway between two hundredths
// goes to the larger one (printf would round such ties to even).
QString fixed2(double value) {
    if (!std::isfinite(value)) return QString::number(value);
    char buffer[400];
    // 40 decimals show every double's distance from a tie long before they are cut.
    std::snprintf(buffer, sizeof buffer, "%.40f", std::fabs(value));
    const std::string exact(buffer);
    const std::size_t point = exact.find('.');
    std::string digits(exact, 0, point);
    digits.append(exact, point + 1, 2);
    const std::string rest = exact.substr(point + 3);
    const bool aboveHalf = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool tie = rest[0] == '5' && !aboveHalf;
    const bool negative = value < 0;
    if (aboveHalf || (tie && !negative)) {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[std::size_t(i)] == '9') digits[std::size_t(i--)] = '0';
        if (i < 0) digits = std::string(1, '1').append(digits);
        else ++digits[std::size_t(i)];
    }
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    // Appended piece by piece: prepending to a temporary makes GCC's -O3 string code report a
    // false memcpy overlap.
    std::string text;
    text.reserve(digits.size() + 2);
    if (negative && !zero) text.push_back('-');
    text.append(digits, 0, digits.size() - 2);
    text.push_back('.');
    text.append(digits, digits.size() - 2, 2);
    return QString::fromStdString(text);
}

QStringList allergensOf(const Json& json, bool fromDb) {
    const Json* value = RecordRead::find(json, "allergens");
    if (fromDb) {
        // The stored form is the list toJson wrote.
        if (!value) throw AppError(QStringLiteral("The stored product has no \"allergens\""));
        const Json list = JsonRead::array(json, "allergens").value();
        QStringList allergens;
        for (const Json& entry : list) {
            if (!entry.is_string()) throw AppError(QStringLiteral("A stored allergen is not a text"));
            allergens.append(QString::fromStdString(entry.get<std::string>()));
        }
        return allergens;
    }
    if (!value || (value->is_string() && value->get_ref<const std::string&>().empty()) ||
        (value->is_array() && value->empty()))
        return {QString()};
    if (value->is_array()) {
        QStringList allergens;
        for (const Json& entry : *value) {
            if (!entry.is_string() && !entry.is_number()) throw AppError(QStringLiteral("An allergen is neither a text nor a number"));
            allergens.append(RecordRead::textForm(&entry));
        }
        return allergens;
    }
    // The cloud sends one text such as "1,3,12"; its pieces stay as they are.
    if (!value->is_string() && !value->is_number())
        throw AppError(QStringLiteral("\"allergens\" is %1, expected a text or a list").arg(QLatin1String(value->type_name())));
    return RecordRead::textForm(value).split(u',');
}

}  // namespace

ProductModel ProductModel::fromJson(const Json& json, const ReadOptions& options) {
    ProductModel product;
    product.id = JsonRead::integer(json, "id");
    product.velmoId = JsonRead::integer(json, "velmoId");
    product.sortOrder = JsonRead::integer(json, "sortOrder");
    product.masterUserId = JsonRead::integer(json, "masterUserId");
    product.categoryId = JsonRead::integer(json, "categoryId");
    product.currentPortionId = JsonRead::integer(json, "currentPortionId");

    product.velmoName = JsonRead::text(json, "velmoName");
    product.displayPicture = JsonRead::text(json, "displayPicture");
    product.desc = JsonRead::text(json, "desc");
    product.displayName = JsonRead::text(json, "displayName").value_or(QStringLiteral("-"));
    product.savedPath = JsonRead::text(json, "savedPath").value_or(QString());
    product.vatDepartment = JsonRead::text(json, "vatDepartment");
    if (!product.vatDepartment) product.vatDepartment = options.vatDepartmentTax;

    product.price = JsonRead::number(json, "price").value_or(0.0);
    product.taxRate = JsonRead::number(json, "taxRate").value_or(0.0);

    product.createdAt = RecordRead::textForm(json, "createdAt");
    product.updatedAt = RecordRead::textForm(json, "updatedAt");

    if (const std::optional<Json> chosen = JsonRead::array(json, "selectedOrderTags")) {
        for (const Json& entry : *chosen) product.selectedOrderTags.append(Tags::fromJson(JsonRead::requireObject(entry, "selectedOrderTags")));
    }

    product.allergens = allergensOf(json, options.fromDb);

    product.orderTags = RecordRead::listOf<OrderTagModel>(json, "orderTags", options.fromDb ? &OrderTagModel::fromDb : &OrderTagModel::fromJson)
                            .value_or(QList<OrderTagModel>());
    product.portions = RecordRead::listOf<PortionModel>(json, "portions", &PortionModel::fromJson).value_or(QList<PortionModel>());

    // The cloud and the stored row both carry a flag; SQLite may hand it over as 0 or 1.
    product.isActive = RecordRead::storedFlag(json, "isActive");
    return product;
}

Json ProductModel::toJson() const {
    Json json = Json::object();
    json["id"] = jsonOrNull(id);
    json["velmoId"] = jsonOrNull(velmoId);
    json["velmoName"] = jsonOrNull(velmoName);
    json["displayName"] = jsonOrNull(displayName);
    json["sortOrder"] = jsonOrNull(sortOrder);
    json["displayPicture"] = jsonOrNull(displayPicture);
    json["price"] = jsonOrNull(price);
    json["isActive"] = jsonOrNull(isActive);
    json["masterUserId"] = jsonOrNull(masterUserId);
    json["createAt"] = jsonOrNull(createdAt);
    json["updatedAt"] = jsonOrNull(updatedAt);
    json["categoryId"] = jsonOrNull(categoryId);
    json["desc"] = jsonOrNull(desc);
    json["vatDepartment"] = jsonOrNull(vatDepartment);
    Json allergenList = Json::array();
    for (const QString& allergen : allergens) allergenList.push_back(allergen.toStdString());
    json["allergens"] = std::move(allergenList);
    json["taxRate"] = taxRate;
    json["savedPath"] = jsonOrNull(savedPath);
    json["currentPortionId"] = jsonOrNull(currentPortionId);
    json["portions"] = RecordRead::arrayOf(portions);
    json["orderTags"] = RecordRead::arrayOf(orderTags);
    json["selectedOrderTags"] = RecordRead::arrayOf(selectedOrderTags);
    return json;
}

QString ProductModel::totalPrice() const {
    double value = price.value_or(0.0);
    if (!selectedOrderTags.isEmpty()) {
        double sum = 0.0;
        for (const Tags& tag : selectedOrderTags) sum = sum + tag.price.value_or(0.0) * double(tag.count.value_or(0));
        value = sum + price.value_or(0.0);
    }
    return fixed2(value * double(quantity.value_or(0)));
}

bool ProductModel::compare(const ProductModel& other) const {
    if (other.id != id) return false;
    if (other.currentPortionId != currentPortionId) return false;
    // Each chosen tag is compared with its own count: pairing sorted ids with counts in list
    // order would let A x1 + B x2 match A x2 + B x1 and merge two different orders.
    using Choice = std::pair<std::optional<qint64>, qint64>;
    const auto choices = [](const QList<Tags>& tags) {
        std::vector<Choice> list;
        list.reserve(std::size_t(tags.size()));
        for (const Tags& tag : tags) list.emplace_back(tag.id, tag.count.value_or(0));
        std::sort(list.begin(), list.end());
        return list;
    };
    return choices(other.selectedOrderTags) == choices(selectedOrderTags);
}
