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

QStringList allergensOf(const Json& json, const char* key, bool fromDb) {
    const Json* value = RecordRead::find(json, key);
    if (fromDb) {
        // The stored form is the list toJson wrote.
        if (!value) throw AppError(QStringLiteral("The stored product has no \"%1\"").arg(QLatin1String(key)));
        const Json list = JsonRead::array(json, key).value();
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
        throw AppError(QStringLiteral("\"%1\" is %2, expected a text or a list").arg(QLatin1String(key), QLatin1String(value->type_name())));
    return RecordRead::textForm(value).split(u',');
}

// The cloud's allergens, or those of a stored product (fromDb).
struct Allergens : JsonFields::Plain {
    constexpr explicit Allergens(bool fromDb) : fromDb(fromDb) {}
    bool fromDb;
    void read(const Json& json, const char* key, QStringList& out) const { out = allergensOf(json, key, fromDb); }
};

using JsonFields::field;
using JsonFields::Or;

// The stored product is the written form, read by readRow; the cloud and the stored form both
// carry the flag, which SQLite may hand over as 0 or 1.
constexpr auto kProductModelFields = std::tuple{
    field("id", &ProductModel::id),
    field("velmoId", &ProductModel::velmoId),
    field("velmoName", &ProductModel::velmoName),
    field("displayName", &ProductModel::displayName, Or("-")),
    field("sortOrder", &ProductModel::sortOrder),
    field("displayPicture", &ProductModel::displayPicture),
    field("price", &ProductModel::price, Or(0.0)),
    field("isActive", &ProductModel::isActive, RecordRead::StoredFlag{}),
    field("masterUserId", &ProductModel::masterUserId),
    field("createdAt", &ProductModel::createdAt, RecordRead::TextForm{}).readOnly(),
    field("createAt", &ProductModel::createdAt).writtenOnly(),
    field("updatedAt", &ProductModel::updatedAt, RecordRead::TextForm{}),
    field("categoryId", &ProductModel::categoryId),
    field("desc", &ProductModel::desc),
    field("vatDepartment", &ProductModel::vatDepartment),
    field("allergens", &ProductModel::allergens, Allergens(false)).inRow(Allergens(true)),
    field("taxRate", &ProductModel::taxRate),
    field("savedPath", &ProductModel::savedPath, Or("")),
    field("currentPortionId", &ProductModel::currentPortionId),
    field("portions", &ProductModel::portions),
    field("orderTags", &ProductModel::orderTags).inRow(JsonFields::ListBy<&OrderTagModel::fromDb>{}),
    field("selectedOrderTags", &ProductModel::selectedOrderTags),
};

}  // namespace

ProductModel ProductModel::fromJson(const Json& json, const ReadOptions& options) {
    ProductModel product = options.fromDb ? JsonFields::readRow<ProductModel>(json, kProductModelFields) : JsonFields::read<ProductModel>(json, kProductModelFields);
    if (!product.vatDepartment) product.vatDepartment = options.vatDepartmentTax;
    RecordRead::requireAmount(product.price, "price", RecordRead::named("product", product.id, product.displayName));
    return product;
}

Json ProductModel::toJson() const { return JsonFields::write(*this, kProductModelFields); }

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
