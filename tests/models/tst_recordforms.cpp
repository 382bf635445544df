/*
 * Runs record readers over recorded JSON inputs and compares all they give with a recorded result.
 * A table maps each reader's name to the functions that describe its record and, for some, write
 * it again. For each name in inputs.json the test looks up the entry, and formsOf gathers the
 * described record, its read back and the effect of changing its keys, while outcome turns
 * exceptions into data. firstDifference then compares the gathered document with forms.json, and
 * on a difference layout writes it out. The recording log service must be installed before the
 * readers run, since a payment type is described together with the logged events.
 */
#include "RecordingLogService.h"
#include "TestWorld.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "models/UsbPrinterDevice.h"
#include "backend/AddOrderToTerminalResponseModel.h"
#include "backend/MessageServerErrorModel.h"
#include "models/CategoryModel.h"
#include "models/CustomerLanguagesModel.h"
#include "models/DeviceInfoModel.h"
#include "models/GeneralSettingsModel.h"
#include "models/HomeAdsResponseModel.h"
#include "models/KioskPaymentTypesModel.h"
#include "models/KioskThemeSettingsModel.h"
#include "models/LanguageModel.h"
#include "models/MasterUserModel.h"
#include "models/PaymentTypesModel.h"
#include "models/TerminalModel.h"
#include "models/TokenModel.h"
#include "models/VersionControlModel.h"
#include "models/WorkPeriodsModel.h"
#include "util/AppError.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>
#include <map>

// Every record reader and writer against the forms recorded in tests/support/fixtures/records:
// for each input, the record read (as its written form, plus what that form leaves out), the
// record read back from what it writes, and for each key of the input what a missing value,
// null and each other kind of JSON value make of it (the error, or what changes).
namespace {

// The macro has to expand to a string literal, because it is joined with the literal after it at
// compile time. The closing slash lets a file name be appended directly.
const QString kFixtures = QStringLiteral(KIOSK_TEST_FIXTURES "/records/");

// formsOf tests written before it looks up readBack, so the name in readBack matters only for an
// entry that can write its record.
struct Reader {
    // Reads the input and describes the record as JSON.
    std::function<Json(const Json&)> describe;
    // Reads the input and writes the record again; none for a reader whose record is not written.
    std::function<Json(const Json&)> written;
    // The reader of the written form.
    QString readBack;
};

// Builds a table entry from a typed read function and a typed describe function, hiding the record
// type R so that entries for different records fit in one map.
template <typename R>
Reader reader(std::function<R(const Json&)> read, std::function<Json(const R&)> describe, QString readBack = {}) {
    // The lambdas capture by value because the entry lives on in the static table after this call
    // has returned and its parameters are gone.
    Reader entry{[=](const Json& input) { return describe(read(input)); }, {}, readBack};
    // The requires check drops the next statement for a record type without toJson, where it would
    // not compile. For a type that has toJson, an empty readBack still leaves written unset, and
    // no read back is then recorded.
    if constexpr (requires(const R& r) { r.toJson(); })
        if (!readBack.isEmpty()) entry.written = [=](const Json& input) { return read(input).toJson(); };
    return entry;
}

// For records whose written form is also their description, so R must have toJson. With a
// non-empty readBack the result has both describe and written set.
template <typename R>
Reader written(std::function<R(const Json&)> read, const QString& readBack) {
    return reader<R>(read, [](const R& r) { return r.toJson(); }, readBack);
}

Json text(const QString& value) { return value.toStdString(); }

// The fields are listed by hand here instead of coming from a toJson of the category, so a field
// added to CategoryModel is compared only once it is added to this list.
Json categoryForm(const CategoryModel& c) {
    // Stays null for a category without a product list and becomes an array, possibly empty, for
    // one with a list. The two cases therefore give different forms.
    Json products = Json();
    if (c.products) {
        products = Json::array();
        for (const ProductModel& p : *c.products) products.push_back(p.toJson());
    }
    return Json{{"id", jsonOrNull(c.id)},
                {"velmoId", jsonOrNull(c.velmoId)},
                {"parentId", jsonOrNull(c.parentId)},
                {"sortOrder", jsonOrNull(c.sortOrder)},
                {"masterUserId", jsonOrNull(c.masterUserId)},
                {"velmoName", jsonOrNull(c.velmoName)},
                {"displayName", jsonOrNull(c.displayName)},
                {"displayPicture", jsonOrNull(c.displayPicture)},
                {"createdAt", text(c.createdAt)},
                {"updateAt", text(c.updateAt)},
                {"savedPath", jsonOrNull(c.savedPath)},
                {"isActive", jsonOrNull(c.isActive)},
                {"products", products}};
}

// The written form does not hold the money settings.
Json settingsForm(const GeneralSettingsModel& s) {
    Json form = s.toJson();
    // The tilde marks a key that was added for the comparison and keeps it apart from the keys
    // that toJson writes.
    form["~currency"] = jsonOrNull(s.currency);
    form["~currencyPosition"] = jsonOrNull(s.currencyPosition);
    form["~vatStatus"] = jsonOrNull(s.vatStatus);
    return form;
}

Json productForm(const ProductModel& p) {
    Json form = p.toJson();
    // Added beside the written form so that a change in how quantity is read shows up in the
    // comparison too.
    form["~quantity"] = jsonOrNull(p.quantity);
    return form;
}

// Stands in for the current time when a token is read. A real clock would give different forms on
// each run, and they could never match the recorded ones.
qint64 fixedClock() { return 1'700'000'000'000; }

// Does not own the service: the test hands ownership to GVariables and keeps this pointer to look
// at the events. It is null until the test sets it, and paymentTypeForm uses it without a check.
RecordingLogService* gLog = nullptr;

// What a payment type's read logged, by stage and description.
Json paymentTypeForm(const PaymentTypes& type) {
    Json form = type.toJson();
    Json logged = Json::array();
    for (const LogModel& event : gLog->events)
        logged.push_back(Json{{"stage", text(event.stage)}, {"description", text(event.description)}, {"error", jsonOrNull(event.error)}});
    // Clears the list so that the next form starts without these events. This is the only place in
    // the test that does so: events logged by a read that never reaches this function, such as the
    // second read made by written, appear in the next form described here.
    gLog->events.clear();
    form["~logged"] = logged;
    return form;
}

// The names are the keys of inputs.json, and a readBack value must be a name in this same table. A
// record with several ways of being read has one entry for each, such as "ProductModel" and
// "ProductModel stored". The product entries use lambdas because their fromJson takes options as a
// second argument, which a plain function pointer could not leave out.
const std::map<QString, Reader>& readers() {
    // Built on the first call and then shared. formsOf calls readers() again for the read back and
    // relies on getting the same table.
    static const std::map<QString, Reader> table{
        {"Ads", reader<Ads>(&Ads::fromJson, [](const Ads& a) {
             Json form = a.toJson();
             form["~savedPath"] = jsonOrNull(a.savedPath);
             return form;
         }, "Ads")},
        {"Ads slider row", reader<Ads>(&Ads::fromJson, [](const Ads& a) {
             Json form = a.toJson();
             form["~savedPath"] = jsonOrNull(a.savedPath);
             return form;
         }, "Ads")},
        {"AllLanguageModel", written<AllLanguageModel>(&AllLanguageModel::fromJson, "AllLanguageModel")},
        {"CategoryModel", reader<CategoryModel>(&CategoryModel::fromJson, &categoryForm)},
        {"CategoryModel row", reader<CategoryModel>(&CategoryModel::fromDb, &categoryForm)},
        {"CustomerLanguages", written<CustomerLanguages>(&CustomerLanguages::fromJson, "CustomerLanguages")},
        {"CustomerLanguages row", written<CustomerLanguages>(&CustomerLanguages::fromDb, "CustomerLanguages")},
        {"CustomerLanguagesModel", written<CustomerLanguagesModel>(&CustomerLanguagesModel::fromJson, "CustomerLanguagesModel")},
        {"DeliveryTypesModel", written<DeliveryTypesModel>(&DeliveryTypesModel::fromJson, "DeliveryTypesModel")},
        {"DeviceInfoModel", written<DeviceInfoModel>(&DeviceInfoModel::fromJson, "DeviceInfoModel")},
        {"GeneralSettingsModel", reader<GeneralSettingsModel>(&GeneralSettingsModel::fromJson, &settingsForm)},
        {"GeneralSettingsModel row", reader<GeneralSettingsModel>(&GeneralSettingsModel::fromDb, &settingsForm)},
        {"HomeAdsResponseModel", reader<HomeAdsResponseModel>(&HomeAdsResponseModel::fromJson, [](const HomeAdsResponseModel& m) {
             Json form = m.toJson();
             Json paths = Json::array();
             // An absent list is treated as an empty one here, so both give an empty
             // "~savedPaths". Only the part of the form that comes from toJson can tell them
             // apart.
             for (const Ads& a : m.ads.value_or(QList<Ads>())) paths.push_back(jsonOrNull(a.savedPath));
             form["~savedPaths"] = paths;
             return form;
         })},
        {"KioskPaymentTypesModel", written<KioskPaymentTypesModel>(&KioskPaymentTypesModel::fromJson, "KioskPaymentTypesModel")},
        {"KioskTheme", written<KioskTheme>(&KioskTheme::fromJson, "KioskTheme")},
        {"KioskTheme row", written<KioskTheme>(&KioskTheme::fromDb, "KioskTheme")},
        {"KioskThemeSettingsModel", written<KioskThemeSettingsModel>(&KioskThemeSettingsModel::fromJson, "KioskThemeSettingsModel")},
        {"Language", written<Language>(&Language::fromJson, "Language")},
        {"LanguageModel", written<LanguageModel>(&LanguageModel::fromJson, "LanguageModel")},
        {"MasterUserModel", reader<MasterUserModel>(&MasterUserModel::fromJson, [](const MasterUserModel& m) { return Json{{"id", m.id}}; })},
        {"OrderTagModel", written<OrderTagModel>(&OrderTagModel::fromJson, "OrderTagModel")},
        {"OrderTagModel row", written<OrderTagModel>(&OrderTagModel::fromDb, "OrderTagModel")},
        {"PaymentTypes", reader<PaymentTypes>(&PaymentTypes::fromJson, &paymentTypeForm, "PaymentTypes")},
        {"PaymentTypesModel", written<PaymentTypesModel>(&PaymentTypesModel::fromJson, "PaymentTypesModel")},
        {"PortionModel", written<PortionModel>(&PortionModel::fromJson, "PortionModel")},
        {"PortionModel row", written<PortionModel>(&PortionModel::fromDb, "PortionModel")},
        {"ProductModel", reader<ProductModel>([](const Json& j) { return ProductModel::fromJson(j); }, &productForm, "ProductModel")},
        {"ProductModel stored",
         reader<ProductModel>([](const Json& j) { return ProductModel::fromJson(j, {.fromDb = true}); }, &productForm, "ProductModel stored")},
        {"ProductModel in category",
         reader<ProductModel>([](const Json& j) { return ProductModel::fromJson(j, {.vatDepartmentTax = QStringLiteral("C")}); }, &productForm)},
        {"TagGroup", written<TagGroup>(&TagGroup::fromJson, "TagGroup")},
        {"Tags", written<Tags>(&Tags::fromJson, "Tags")},
        {"TerminalModel", reader<TerminalModel>(&TerminalModel::fromJson, [](const TerminalModel& t) {
             Json form = t.toJson();
             form["~messageServerUrl"] = text(t.messageServerUrl);
             return form;
         }, "TerminalModel")},
        {"TokenModel", written<TokenModel>([](const Json& j) { return TokenModel::fromJson(j, &fixedClock); }, "TokenModel")},
        {"UsbPrinterDevice", written<UsbPrinterDevice>(&UsbPrinterDevice::fromJson, "UsbPrinterDevice")},
        {"VersionControlModel", written<VersionControlModel>(&VersionControlModel::fromJson, "VersionControlModel")},
        {"WorkPeriodsModel", reader<WorkPeriodsModel>(&WorkPeriodsModel::fromJson, [](const WorkPeriodsModel& w) {
             return Json{{"startDate", jsonOrNull(w.startDate)}, {"endDate", jsonOrNull(w.endDate)}};
         })},
        {"States", written<States>(&States::fromJson, "States")},
        {"Orders", written<Orders>(&Orders::fromJson, "Orders")},
        {"AddOrderToTerminalTicket", written<AddOrderToTerminalTicket>(&AddOrderToTerminalTicket::fromJson, "AddOrderToTerminalTicket")},
        {"AddOrderToTerminalResponseModel", reader<AddOrderToTerminalResponseModel>(&AddOrderToTerminalResponseModel::fromJson,
             [](const AddOrderToTerminalResponseModel& m) {
                 Json form = m.toJson();
                 // The result of a method, not a stored field: recording it checks how the model
                 // works out the uid for each changed input as well.
                 form["~lastOrderUid"] = jsonOrNull(m.lastOrderUid());
                 return form;
             }, "AddOrderToTerminalResponseModel")},
        {"Locations", written<Locations>(&Locations::fromJson, "Locations")},
        {"InnerException", written<InnerException>(&InnerException::fromJson, "InnerException")},
        {"Errors", written<Errors>(&Errors::fromJson, "Errors")},
        {"MessageServerErrorModel", reader<MessageServerErrorModel>(&MessageServerErrorModel::fromJson, [](const MessageServerErrorModel& m) {
             Json form = m.toJson();
             form["~firstErrorText"] = jsonOrNull(m.firstErrorText());
             return form;
         }, "MessageServerErrorModel")},
    };
    return table;
}

// The values each key of an input is tried with; a null value stands for the key left out.
const std::vector<std::pair<const char*, Json>>& variants() {
    // The names become keys in the recorded forms, so renaming or adding a variant changes the
    // forms of every record. Json() and Json(nullptr) are the same null value, which is why
    // formsOf has to tell "missing" from "null" by name.
    static const std::vector<std::pair<const char*, Json>> list{
        {"missing", Json()},
        {"null", Json(nullptr)},
        {"text", "x"},
        {"numeric text", "12"},
        {"integer", 7},
        {"floating", 1.5},
        {"flag", true},
        {"empty list", Json::array()},
        {"list of a number", Json::array({1})},
        {"list of an object", Json::array({Json::object()})},
        {"empty object", Json::object()},
        // Beyond a 64-bit signed integer (the parser keeps them unsigned), beyond any amount.
        {"above the signed 64 bits", Json(std::uint64_t(9223372036854775808ULL))},
        {"the largest unsigned 64 bits", Json(std::uint64_t(18446744073709551615ULL))},
        {"a number beyond any amount", 1e64},
        {"a numeric text beyond any amount", "1e64"},
    };
    return list;
}

// Turns a run into data, so that a failing input is recorded and compared like any other. The key
// tells what happened: "read" for a record, "error" for an AppError, "escaped" for another
// standard exception.
Json outcome(const std::function<Json(const Json&)>& run, const Json& input) {
    try {
        return Json{{"read", run(input)}};
    } catch (const AppError& error) {
        // This handler has to stay ahead of the one for std::exception, or an AppError that also
        // matched that type would be recorded as "escaped".
        return Json{{"error", text(error.text())}};
    } catch (const std::exception& error) {
        return Json{{"escaped", error.what()}};
    }
}

// What other holds that base does not: changed or added keys, removed keys, another key order.
Json difference(const Json& base, const Json& other) {
    // When either side failed there are no two records to compare, so other is returned whole. Two
    // equal errors therefore give the error again and not "same".
    if (!base.contains("read") || !other.contains("read")) return other;
    const Json& a = base["read"];
    const Json& b = other["read"];
    // Equality alone is too weak, because 7 and 7.0 compare equal as JSON numbers. Their texts "7"
    // and "7.0" differ, so comparing the dumps catches a changed number kind, and a changed key
    // order too.
    if (a == b && a.dump() == b.dump()) return "same";
    if (!a.is_object() || !b.is_object()) return other;
    Json changed = Json::object();
    Json removed = Json::array();
    // The contains test must come first: a is const, and indexing a const object with a key it
    // lacks is undefined behaviour.
    for (const auto& [key, value] : b.items())
        if (!a.contains(key) || a[key] != value || a[key].dump() != value.dump()) changed[key] = value;
    for (const auto& [key, value] : a.items())
        if (!b.contains(key)) removed.push_back(key);
    Json result = Json::object();
    if (!changed.empty()) result["changed"] = changed;
    if (!removed.empty()) result["removed"] = removed;
    // No key was added, removed or changed, yet the dumps differed above, so only the order of the
    // keys can be different. The new order is recorded in full.
    if (result.empty()) {
        Json order = Json::array();
        for (const auto& [key, value] : b.items()) order.push_back(key);
        result["order"] = order;
    }
    return result;
}

// Describes one reader completely: first its answer to three inputs that hold no usable record,
// then one result for each recorded case.
Json formsOf(const Reader& entry, const Json& cases) {
    Json forms = Json::object();
    forms["empty object"] = outcome(entry.describe, Json::object());
    forms["a list"] = outcome(entry.describe, Json::array());
    forms["a text"] = outcome(entry.describe, "x");
    Json results = Json::array();
    for (const Json& testCase : cases) {
        const Json& input = testCase.at("input");
        const Json base = outcome(entry.describe, input);
        Json result = Json::object();
        result["base"] = base;
        // An input that fails to read has nothing to write, so the read back is left out. The
        // check also matters because written reads the input again outside outcome, where an
        // exception would end the test.
        if (entry.written && base.contains("read")) {
            // The written form may need another reader than the input did: "Ads slider row" is
            // read back as "Ads".
            const Reader& back = readers().at(entry.readBack);
            const Json writtenForm = entry.written(input);
            result["read back"] = difference(base, outcome(back.describe, writtenForm));
        }
        // "vary" lists JSON pointers to the objects whose keys are to be changed. Without it the
        // empty pointer is used, which means the input itself.
        const Json paths = testCase.contains("vary") ? testCase["vary"] : Json::array({""});
        Json keys = Json::object();
        for (const Json& path : paths) {
            const Json::json_pointer pointer(path.get<std::string>());
            for (const auto& [key, value] : input.at(pointer).items()) {
                Json tries = Json::object();
                for (const auto& [variant, replacement] : variants()) {
                    // Each variant starts from a fresh copy, so exactly one key differs from the
                    // input and the changes do not add up.
                    Json changedInput = input;
                    Json& object = changedInput.at(pointer);
                    // Both "missing" and "null" carry a null value, so the name decides whether
                    // the key is erased or set to null.
                    if (replacement.is_null() && std::string(variant) == "missing") object.erase(key);
                    else object[key] = replacement;
                    tries[variant] = difference(base, outcome(entry.describe, changedInput));
                }
                // The pointer and the key together name the place: "/data" and "id" give
                // "/data/id", and the empty pointer gives "/id".
                keys[path.get<std::string>() + "/" + key] = tries;
            }
        }
        result["keys"] = keys;
        results.push_back(result);
    }
    forms["cases"] = results;
    return forms;
}

// One line per value from the depth of a tried variant on, so the recorded forms read and diff by line.
std::string layout(const Json& value, int depth = 0) {
    // Six levels lead to a tried variant: record name, "cases", case index, "keys", the key's
    // path, variant name. At depth 6 the value is dumped on one line, whatever it holds, as are
    // empty containers at any depth.
    if (!value.is_structured() || value.empty() || depth >= 6) return value.dump();
    const std::string indent(std::size_t(depth + 1), ' ');
    std::string text(1, value.is_object() ? '{' : '[');
    bool first = true;
    for (const auto& [key, inner] : value.items()) {
        text += first ? "\n" : ",\n";
        first = false;
        text += indent;
        // Dumping the key as JSON adds the quotes and escapes. For an array items() gives the
        // indexes as keys, and these are not written.
        if (value.is_object()) text += Json(key).dump() + ": ";
        text += layout(inner, depth + 1);
    }
    // Appended piece by piece: prepending to a temporary makes GCC's -O3 string code report a
    // false memcpy overlap.
    text += '\n';
    text.append(std::size_t(depth), ' ');
    text += value.is_object() ? '}' : ']';
    return text;
}

Json readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives null instead of an error. For inputs.json the test then
    // stops at its is_object check; for forms.json the null differs from the gathered object, so
    // the actual forms are still written out. Malformed JSON makes parse throw.
    if (!file.open(QIODevice::ReadOnly)) return Json();
    return Json::parse(file.readAll().toStdString());
}

// The first place where the two documents differ, as a JSON pointer; none when they are the same.
std::optional<QString> firstDifference(const Json& expected, const Json& actual, const QString& at = QStringLiteral("")) {
    // A number read from the file may be unsigned where the form holds a signed one.
    if (expected.is_number() && actual.is_number()) {
        // Numbers are compared before the type check below, which would tell a signed 7 from an
        // unsigned 7. The dumps still keep 1 and 1.0 apart.
        if (expected == actual && expected.dump() == actual.dump()) return std::nullopt;
        return at;
    }
    if (expected.type() != actual.type()) return at;
    if (expected.is_object()) {
        for (const auto& [key, value] : expected.items()) {
            // Keys are appended without escaping, so the key "/id" under "keys" appears as
            // "keys//id" in the message.
            const QString here = at + u'/' + QString::fromStdString(key);
            if (!actual.contains(key)) return here;
            if (auto inner = firstDifference(value, actual[key], here)) return inner;
        }
        // Each expected key has matched by now. A different size means that actual has extra keys,
        // and a different dump at the same size means another key order.
        if (expected.size() != actual.size() || expected.dump() != actual.dump()) return at + QStringLiteral(" (keys)");
        return std::nullopt;
    }
    if (expected.is_array()) {
        // Only the common length is walked, so a differing element is reported ahead of a
        // differing length.
        for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i)
            if (auto inner = firstDifference(expected[i], actual[i], at + u'/' + QString::number(i))) return inner;
        if (expected.size() != actual.size()) return at + QStringLiteral(" (length)");
        return std::nullopt;
    }
    if (expected.dump() != actual.dump()) return at;
    return std::nullopt;
}

}  // namespace

class RecordFormsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyRecordReadsAndWritesAsRecorded() {
        TestWorld world;
        gLog = new RecordingLogService;
        // Must come before the first call of a reader, since paymentTypeForm collects what the
        // installed service recorded. The unique_ptr takes over the object allocated above, so it
        // must not be deleted here.
        GVariables::install<LogService>(std::unique_ptr<LogService>(gLog));

        const Json inputs = readFile(kFixtures + QStringLiteral("inputs.json"));
        QVERIFY(inputs.is_object());
        Json actual = Json::object();
        for (const auto& [name, cases] : inputs.items()) {
            const QString readerName = QString::fromStdString(name);
            // Names the unknown reader in the failure message; the at call below would only throw.
            QVERIFY2(readers().count(readerName), qPrintable(readerName));
            actual[name] = formsOf(readers().at(readerName), cases);
        }
        // Each input name was found in the table, so equal sizes mean that the two sets of names
        // are the same.
        QCOMPARE(actual.size(), readers().size());  // no reader without inputs

        const Json expected = readFile(kFixtures + QStringLiteral("forms.json"));
        if (const std::optional<QString> where = firstDifference(expected, actual)) {
            // The gathered forms go to the working directory and the fixture stays as it is. The
            // test fails even if this file cannot be opened.
            const QString path = QDir::current().filePath(QStringLiteral("record-forms.actual.json"));
            QFile out(path);
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(QByteArray::fromStdString(layout(actual) + "\n"));
            QFAIL(qPrintable(QStringLiteral("The forms differ at \"%1\" (all actual forms in %2)").arg(*where, path)));
        }
    }
};

// The include after this line brings in the code that moc generates for the class. It is needed
// because a class with Q_OBJECT is declared in a source file and not in a header.
KIOSK_TEST(RecordFormsTest)
#include "tst_recordforms.moc"
