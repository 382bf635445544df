/*
 * Converts the terminal's answer to a service request between JSON and records. The tables build
 * on each other: the response holds the overall status, which holds the identification, the
 * readers and several one-value items. The status check depends on this path, as it takes its
 * decision from the sub status nested inside the overall status.
 */
#include "payment/ccv/ServiceResponse.h"

#include "payment/ccv/CcvRecordJson.h"

using JsonFields::field;

namespace ccv {

namespace {
// The element's own text is kept under "value" here, while a TextLine of a device request keeps it
// under "$t".
constexpr auto identificationFields =
    std::tuple{field("Hardware", &Identification::hardware), field("SerialNumber", &Identification::serialNumber),
               field("value", &Identification::value, CcvRecordJson::ElementText{})};
// This table serves five members of OverallStatus, so a change made for one of them reaches the
// name, the version, both terminal states and the printer state.
constexpr auto configurationNameFields = std::tuple{field("value", &ConfigurationName::value, CcvRecordJson::ElementText{})};
constexpr auto readerStatusFields =
    std::tuple{field("Reader", &ReaderStatus::reader), field("value", &ReaderStatus::value, CcvRecordJson::ElementText{})};
// Each part is optional and leaves no key behind when it is empty. Code that wants a nested value
// must therefore test each level first, as onStatusAnswer() does for terminalSubStatus.
constexpr auto overallStatusFields = std::tuple{
    field("Identification", &OverallStatus::identification).leftOutWhenEmpty(),
    field("ConfigurationName", &OverallStatus::configurationName).leftOutWhenEmpty(),
    field("ConfigurationVersion", &OverallStatus::configurationVersion).leftOutWhenEmpty(),
    field("TerminalStatus", &OverallStatus::terminalStatus).leftOutWhenEmpty(),
    field("TerminalSubStatus", &OverallStatus::terminalSubStatus).leftOutWhenEmpty(),
    field("ReaderStatus", &OverallStatus::readerStatus, CcvRecordJson::Repeated{}).leftOutWhenEmpty(),
    field("LocalPrinterStatus", &OverallStatus::localPrinterStatus).leftOutWhenEmpty(),
};
// OverallStatus is left out when empty, whereas OverallResult and xmlns carry no such rule.
constexpr auto serviceResponseFields = std::tuple_cat(
    CcvRecordJson::headerFields<ServiceResponse>(),
    std::tuple{field("OverallResult", &ServiceResponse::overallResult), field("xmlns", &ServiceResponse::xmlns),
               field("OverallStatus", &ServiceResponse::overallStatus).leftOutWhenEmpty()});
}  // namespace

Identification Identification::fromJson(const Json& json) { return JsonFields::read<Identification>(json, identificationFields); }
Json Identification::toJson() const { return JsonFields::write(*this, identificationFields); }

ConfigurationName ConfigurationName::fromJson(const Json& json) {
    return JsonFields::read<ConfigurationName>(json, configurationNameFields);
}
Json ConfigurationName::toJson() const { return JsonFields::write(*this, configurationNameFields); }

ReaderStatus ReaderStatus::fromJson(const Json& json) { return JsonFields::read<ReaderStatus>(json, readerStatusFields); }
Json ReaderStatus::toJson() const { return JsonFields::write(*this, readerStatusFields); }

OverallStatus OverallStatus::fromJson(const Json& json) { return JsonFields::read<OverallStatus>(json, overallStatusFields); }
Json OverallStatus::toJson() const { return JsonFields::write(*this, overallStatusFields); }

ServiceResponse ServiceResponse::fromJson(const Json& json) { return JsonFields::read<ServiceResponse>(json, serviceResponseFields); }
Json ServiceResponse::toJson() const { return JsonFields::write(*this, serviceResponseFields); }

}  // namespace ccv
