#pragma once

#include "util/JsonFields.h"
#include "util/JsonRead.h"

#include <optional>
#include <vector>

// Lists of records inside an answer: each item must be an object read by T::fromJson; an
// absent list stays absent, also when written back.
namespace JsonRead {

template <typename T>
std::optional<std::vector<T>> recordList(const Json& map, const char* key) {
    return JsonFields::listOf<std::vector<T>>(map, key, [](const Json& item) { return T::fromJson(item); });
}

template <typename T>
void putRecordList(Json& out, const char* key, const std::optional<std::vector<T>>& list) {
    JsonFields::Plain().write(out, key, list, JsonFields::WhenEmpty::LeftOut);
}

}  // namespace JsonRead
