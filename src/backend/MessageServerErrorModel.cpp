/*
 * Converts the message server's error answer between JSON and structs, and picks one text out of
 * it to show. Each type has one table of its JSON names and members, which fromJson and toJson
 * share, so a field added to the table is both read and written. Reading first requires an object
 * at each level.
 */
#include "backend/MessageServerErrorModel.h"

#include "util/JsonFields.h"

namespace {

using JsonFields::field;

constexpr auto kLocations = std::tuple{
    field("line", &Locations::line),
    field("column", &Locations::column),
};

// These keys differ in case from those of kErrors: "Message" and "HResult" here, "message" and
// "hResult" there. JSON names are case-sensitive, so the spellings must not be made alike.
constexpr auto kInnerException = std::tuple{
    field("ClassName", &InnerException::className),
    field("Message", &InnerException::message),
    field("StackTraceString", &InnerException::stackTraceString),
    field("RemoteStackIndex", &InnerException::remoteStackIndex),
    field("ExceptionMethod", &InnerException::exceptionMethod),
    field("HResult", &InnerException::hResult),
    field("Source", &InnerException::source),
    field("ParamName", &InnerException::paramName),
};

constexpr auto kErrors = std::tuple{
    field("locations", &Errors::locations).leftOutWhenEmpty(),
    field("message", &Errors::message),
    field("innerException", &Errors::innerException).leftOutWhenEmpty(),
    field("hResult", &Errors::hResult),
};

constexpr auto kAnswer = std::tuple{
    field("errors", &MessageServerErrorModel::errors).leftOutWhenEmpty(),
};

}  // namespace

Locations Locations::fromJson(const Json& map) { return JsonFields::read<Locations>(JsonRead::requireObject(map, "locations"), kLocations); }

Json Locations::toJson() const { return JsonFields::write(*this, kLocations); }

InnerException InnerException::fromJson(const Json& map) {
    return JsonFields::read<InnerException>(JsonRead::requireObject(map, "innerException"), kInnerException);
}

Json InnerException::toJson() const { return JsonFields::write(*this, kInnerException); }

Errors Errors::fromJson(const Json& map) { return JsonFields::read<Errors>(JsonRead::requireObject(map, "errors"), kErrors); }

Json Errors::toJson() const { return JsonFields::write(*this, kErrors); }

MessageServerErrorModel MessageServerErrorModel::fromJson(const Json& map) {
    return JsonFields::read<MessageServerErrorModel>(JsonRead::requireObject(map, "The error answer"), kAnswer);
}

Json MessageServerErrorModel::toJson() const { return JsonFields::write(*this, kAnswer); }

std::optional<QString> MessageServerErrorModel::firstErrorText() const {
    if (!errors || errors->empty()) return std::nullopt;
    const Errors& first = errors->front();
    // Only presence counts: an inner message that is present but empty is returned and hides the
    // outer one. With "message" A and inner "Message" B the result is B.
    if (first.innerException && first.innerException->message) return first.innerException->message;
    if (first.message) return first.message;
    // An error without any message still gives a text, so that callers can tell it from an answer
    // without errors, which gives none.
    return QStringLiteral("Error");
}
