/*
 * Turns the terminal's device requests from JSON into records and back. One constant table per
 * record pairs the JSON keys with the members, and fromJson() and toJson() share that table, so a
 * key changed there changes in both directions.
 */
#include "payment/ccv/DeviceRequest.h"

#include "payment/ccv/CcvRecordJson.h"

using JsonFields::field;

namespace ccv {

namespace {
// A line's text is written back under "$t", as the terminal's own XML form holds it.
constexpr auto textLineFields = std::tuple{field("Height", &TextLine::height), field("Width", &TextLine::width),
                                           field("$t", &TextLine::value, CcvRecordJson::ElementText{})};
// A missing TextLine list leaves its key out of the written JSON; the two attributes above it
// carry no such rule.
constexpr auto outputFields =
    std::tuple{field("ReceiptCopies", &Output::receiptCopies), field("OutDeviceTarget", &Output::outDeviceTarget),
               field("TextLine", &Output::textLine, CcvRecordJson::Repeated{}).leftOutWhenEmpty()};
// The members not named here, workstationID, requestID and requestType, come from the shared
// header fields joined in front.
constexpr auto deviceRequestFields = std::tuple_cat(
    CcvRecordJson::headerFields<DeviceRequest>(),
    std::tuple{field("Output", &DeviceRequest::output, CcvRecordJson::Repeated{}).leftOutWhenEmpty()});
}  // namespace

TextLine TextLine::fromJson(const Json& json) { return JsonFields::read<TextLine>(json, textLineFields); }
Json TextLine::toJson() const { return JsonFields::write(*this, textLineFields); }

Output Output::fromJson(const Json& json) { return JsonFields::read<Output>(json, outputFields); }
Json Output::toJson() const { return JsonFields::write(*this, outputFields); }

DeviceRequest DeviceRequest::fromJson(const Json& json) { return JsonFields::read<DeviceRequest>(json, deviceRequestFields); }
Json DeviceRequest::toJson() const { return JsonFields::write(*this, deviceRequestFields); }

}  // namespace ccv
