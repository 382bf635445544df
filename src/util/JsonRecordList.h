#pragma once

#include "util/JsonRead.h"

#include <optional>
#include <vector>

// Lists of records inside an answer: each item must be an object read by T::fromJson; an
// absent list stays absent, also when written back.
namespace JsonRead {

template <typename T>
std::optional<std::vector<T>> recordList(const Json& map, const char* key) {
    const std::optional<Json> list = JsonRead::array(map, key);
    if (!list) return std::nullopt;
    std::vector<T> out;
    for (const Json& item : *list) out.push_back(T::fromJson(JsonRead::requireObject(item, key)));
    return out;
}

template <typename T>
void putRecordList(Json& out, const char* key, const std::optional<std::vector<T>>& list) {
    if (!list) return;
    Json items = Json::array();
    for (const T& item : *list) items.push_back(item.toJson());
    out[key] = std::move(items);
}

}  // namespace JsonRead
