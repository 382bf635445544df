// A record from a peer's JSON answer: the cloud, the message server, the Dojo service or a
// database row. The first byte of the input picks the record, the rest is the JSON text.
#include "FuzzSupport.h"
#include "models/UsbPrinterDevice.h"
#include "backend/AddOrderToTerminalResponseModel.h"
#include "backend/MessageServerErrorModel.h"
#include "models/Ads.h"
#include "models/AllLanguageModel.h"
#include "models/CategoryModel.h"
#include "models/CurrentLanguageModel.h"
#include "models/CustomerLanguages.h"
#include "models/CustomerLanguagesModel.h"
#include "models/DeliveryTypesModel.h"
#include "models/DeviceInfoModel.h"
#include "models/GeneralSettingsModel.h"
#include "models/HomeAdsResponseModel.h"
#include "models/KioskPaymentTypesModel.h"
#include "models/KioskTheme.h"
#include "models/KioskThemeSettingsModel.h"
#include "models/Language.h"
#include "models/LanguageModel.h"
#include "models/MasterUserModel.h"
#include "models/OrderTagModel.h"
#include "models/PaymentTypes.h"
#include "models/PaymentTypesModel.h"
#include "models/PortionModel.h"
#include "models/ProductModel.h"
#include "models/TagGroup.h"
#include "models/Tags.h"
#include "models/TerminalModel.h"
#include "models/TokenModel.h"
#include "models/VersionControlModel.h"
#include "models/WorkPeriodsModel.h"
#include "payment/dojo/DojoPaymentDataModel.h"
#include "payment/dojo/DojoPaymentResponseModel.h"
#include "payment/dojo/DojoTerminal.h"
#include "util/AppError.h"

#include <functional>
#include <vector>

namespace {

// Reads the record; one with a JSON form of its own must read that form back.
template <typename Record>
void readBack(const Json& json) {
    // An AppError thrown here is outside the inner try, so it travels up to the entry point and
    // counts as ordinary refusal of the input.
    const Record record = Record::fromJson(json);
    // The record is const, so a type passes this test only if toJson can be called on a const
    // object; without one, reading it is the whole check.
    if constexpr (requires { record.toJson(); }) {
        const Json written = record.toJson();
        try {
            // Only the reading is checked: the second record is dropped, not compared with the
            // first. An exception other than AppError is caught neither here nor in the entry
            // point, so it ends the run.
            Record::fromJson(written);
        } catch (const AppError&) {
            FuzzSupport::broken("a record reads its own JSON form back");
        }
    }
}

// Reads the record through fromDb, the path for database rows, with no check of a written form.
template <typename Record>
void readRow(const Json& json) {
    Record::fromDb(json);
}

// A whole cloud answer ({"data": ...}): its written form is for the logs, not read again.
template <typename Answer>
void readAnswer(const Json& json) {
    // The JSON is dropped: the call shows only that any answer that reads can also be written out.
    Answer::fromJson(json).toJson();
}

// The order is part of the input format, since the first byte selects by position. A reader added
// in the middle shifts those after it, and saved inputs then reach other records; even one added
// at the end changes where bytes past the old count wrap to.
const std::vector<std::function<void(const Json&)>>& readers() {
    static const std::vector<std::function<void(const Json&)>> table{
        readBack<UsbPrinterDevice>,
        readBack<AddOrderToTerminalResponseModel>,
        readBack<MessageServerErrorModel>,
        readBack<Ads>,
        readBack<AllLanguageModel>,
        readBack<CategoryModel>,
        readRow<CategoryModel>,
        readBack<CurrentLanguageModel>,
        readBack<CustomerLanguages>,
        readRow<CustomerLanguages>,
        readAnswer<CustomerLanguagesModel>,
        readBack<DeliveryTypesModel>,
        readBack<DeviceInfoModel>,
        readAnswer<GeneralSettingsModel>,
        readRow<GeneralSettingsModel>,
        readAnswer<HomeAdsResponseModel>,
        readAnswer<KioskPaymentTypesModel>,
        readBack<KioskTheme>,
        readRow<KioskTheme>,
        readAnswer<KioskThemeSettingsModel>,
        readBack<Language>,
        readBack<LanguageModel>,
        readBack<MasterUserModel>,
        readBack<OrderTagModel>,
        readRow<OrderTagModel>,
        readBack<PaymentTypes>,
        readAnswer<PaymentTypesModel>,
        readBack<PortionModel>,
        readRow<PortionModel>,
        readBack<ProductModel>,
        [](const Json& json) { ProductModel::fromJson(json, {.fromDb = true}); },
        readBack<TagGroup>,
        readBack<Tags>,
        readBack<TerminalModel>,
        [](const Json& json) { TokenModel::fromJson(json, [] { return qint64(1700000000000); }); },
        readBack<VersionControlModel>,
        readBack<WorkPeriodsModel>,
        readBack<DojoPaymentDataModel>,
        readBack<DojoPaymentResponseModel>,
        readBack<DojoTerminal>,
    };
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The selector byte must exist: with size 0, size - 1 would wrap round to a huge length. A
    // size of 1 goes on with an empty JSON text.
    if (size < 1) return 0;
    const auto& table = readers();
    try {
        // Parsing shares the try with the readers, so an AppError from either just ends this
        // input.
        const Json json = JsonRead::parse(FuzzSupport::bytes(data + 1, size - 1));
        // The remainder keeps every byte value inside the table: with its 40 readers, byte 45
        // gives 5, CategoryModel through fromJson, and 46 gives 6, the same model through fromDb.
        table[data[0] % table.size()](json);
    } catch (const AppError&) {
    }
    return 0;
}
