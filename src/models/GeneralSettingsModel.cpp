/*
 * Reads the account's settings from a cloud answer or a settings row and writes them as a flat
 * record, all through one field table. The options in the table carry the differences between
 * these forms, such as flags that a row stores in its own way. The two directions are not mirror
 * images: fromJson takes the whole wrapped answer, while toJson writes a single record.
 */
#include "models/GeneralSettingsModel.h"

#include "models/RecordRead.h"

namespace {

// An empty text is held as absent.
struct NonEmptyText : JsonFields::Plain {
    // Only reading is replaced; writing comes from Plain, so a field emptied here is written like
    // one that was absent from the start.
    void read(const Json& object, const char* key, std::optional<QString>& out) const {
        out = JsonRead::text(object, key);
        if (out && out->isEmpty()) out.reset();
    }
};

// The cloud's tax display: exact and case-sensitive, anything but "Included" means prices
// exclude the tax; written as "Included" or "Excluded".
struct IncludedOrExcluded {
    void read(const Json& object, const char* key, std::optional<bool>& out) const {
        // An absent text compares unequal, so out is set in each case: "Included" gives true,
        // while "included", "Excluded" and a missing key give false.
        out = JsonRead::text(object, key) == QStringLiteral("Included");
    }
    // The WhenEmpty choice is ignored, because an absent flag is written as "Excluded", which
    // matches how a missing key is read.
    void write(Json& object, const char* key, const std::optional<bool>& included, JsonFields::WhenEmpty) const {
        object[key] = included.value_or(false) ? "Included" : "Excluded";
    }
};

using JsonFields::field;
using RecordRead::StoredFlag;

// The settings row has no time stamps; the written form holds no money settings.
constexpr auto kGeneralSettingsModelFields = std::tuple{
    field("categoryPosition", &GeneralSettingsModel::categoryPosition),
    field("createdAt", &GeneralSettingsModel::createdAt).notInRow(),
    field("font", &GeneralSettingsModel::font, NonEmptyText{}),
    field("id", &GeneralSettingsModel::id),
    field("vatStatus", &GeneralSettingsModel::vatStatus, IncludedOrExcluded{}).inRow(StoredFlag{}),
    field("showVatDepartment", &GeneralSettingsModel::showVatDepartment).inRow(StoredFlag{}),
    field("idleTimer", &GeneralSettingsModel::idleTimer),
    field("logo", &GeneralSettingsModel::logo, NonEmptyText{}),
    field("showVat", &GeneralSettingsModel::showVat).inRow(StoredFlag{}),
    field("masterUserId", &GeneralSettingsModel::masterUserId),
    field("restaurantName", &GeneralSettingsModel::restaurantName),
    field("updatedAt", &GeneralSettingsModel::updatedAt).notInRow(),
    field("sendReceipt", &GeneralSettingsModel::sendReceipt).inRow(StoredFlag{}),
    field("kioskOrderTagGroups", &GeneralSettingsModel::kioskOrderTagGroups),
    field("currencyPosition", &GeneralSettingsModel::currencyPosition).readOnly(),
    field("currency", &GeneralSettingsModel::currency).readOnly(),
};

}  // namespace

GeneralSettingsModel GeneralSettingsModel::fromJson(const Json& answer) {
    const std::optional<Json> list = JsonRead::array(RecordRead::dataOf(answer), "Settings");
    // Without a first element every field stays absent, vatStatus too, whereas a settings object
    // that merely lacks "vatStatus" reads it as false. Elements after the first are ignored.
    if (!list || list->empty()) return {};
    return JsonFields::read<GeneralSettingsModel>(JsonRead::requireObject(list->front(), "Settings"), kGeneralSettingsModelFields);
}

GeneralSettingsModel GeneralSettingsModel::fromDb(const Json& row) { return JsonFields::readRow<GeneralSettingsModel>(row, kGeneralSettingsModelFields); }

Json GeneralSettingsModel::toJson() const { return JsonFields::write(*this, kGeneralSettingsModelFields); }
