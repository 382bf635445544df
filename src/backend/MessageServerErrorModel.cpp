#include "backend/MessageServerErrorModel.h"

#include "util/JsonRecordList.h"

Locations Locations::fromJson(const Json& map) {
    JsonRead::requireObject(map, "locations");
    return {JsonRead::integer(map, "line"), JsonRead::integer(map, "column")};
}

Json Locations::toJson() const { return Json{{"line", jsonOrNull(line)}, {"column", jsonOrNull(column)}}; }

InnerException InnerException::fromJson(const Json& map) {
    JsonRead::requireObject(map, "innerException");
    InnerException e;
    e.className = JsonRead::text(map, "ClassName");
    e.message = JsonRead::text(map, "Message");
    e.stackTraceString = JsonRead::text(map, "StackTraceString");
    e.remoteStackIndex = JsonRead::integer(map, "RemoteStackIndex");
    e.exceptionMethod = JsonRead::text(map, "ExceptionMethod");
    e.hResult = JsonRead::integer(map, "HResult");
    e.source = JsonRead::text(map, "Source");
    e.paramName = JsonRead::text(map, "ParamName");
    return e;
}

Json InnerException::toJson() const {
    return Json{{"ClassName", jsonOrNull(className)},       {"Message", jsonOrNull(message)},
                {"StackTraceString", jsonOrNull(stackTraceString)}, {"RemoteStackIndex", jsonOrNull(remoteStackIndex)},
                {"ExceptionMethod", jsonOrNull(exceptionMethod)}, {"HResult", jsonOrNull(hResult)},
                {"Source", jsonOrNull(source)},             {"ParamName", jsonOrNull(paramName)}};
}

Errors Errors::fromJson(const Json& map) {
    JsonRead::requireObject(map, "errors");
    Errors e;
    e.locations = JsonRead::recordList<Locations>(map, "locations");
    e.message = JsonRead::text(map, "message");
    if (const auto inner = JsonRead::object(map, "innerException")) e.innerException = InnerException::fromJson(*inner);
    e.hResult = JsonRead::integer(map, "hResult");
    return e;
}

Json Errors::toJson() const {
    Json out = Json::object();
    JsonRead::putRecordList(out, "locations", locations);
    out["message"] = jsonOrNull(message);
    if (innerException) out["innerException"] = innerException->toJson();
    out["hResult"] = jsonOrNull(hResult);
    return out;
}

MessageServerErrorModel MessageServerErrorModel::fromJson(const Json& map) {
    JsonRead::requireObject(map, "The error answer");
    return {JsonRead::recordList<Errors>(map, "errors")};
}

Json MessageServerErrorModel::toJson() const {
    Json out = Json::object();
    JsonRead::putRecordList(out, "errors", errors);
    return out;
}

std::optional<QString> MessageServerErrorModel::firstErrorText() const {
    if (!errors || errors->empty()) return std::nullopt;
    const Errors& first = errors->front();
    if (first.innerException && first.innerException->message) return first.innerException->message;
    if (first.message) return first.message;
    return QStringLiteral("Error");
}
