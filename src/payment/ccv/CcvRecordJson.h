#pragma once

#include "util/JsonRead.h"

#include <QList>
#include <QString>
#include <optional>

// How the terminal's answer records read and write their JSON form: text members must be text
// or absent, nested members objects; an element's text comes from "$t" (the XML reading) or
// "value" (a record's own JSON form read back).
namespace CcvRecordJson {

inline std::optional<QString> text(const Json& object, const char* key) { return JsonRead::text(object, key); }

inline std::optional<QString> elementText(const Json& object) {
    if (auto t = JsonRead::text(object, "$t")) return t;
    return JsonRead::text(object, "value");
}

template <typename T>
std::optional<T> nested(const Json& object, const char* key) {
    if (auto o = JsonRead::object(object, key)) return T::fromJson(*o);
    return std::nullopt;
}

// A list of records; a single object is read as a list of one, since the XML reading cannot
// tell one repeated element from a lone one.
template <typename T>
std::optional<QList<T>> list(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    QList<T> items;
    if (found->is_array()) {
        for (const Json& item : *found) items.append(T::fromJson(JsonRead::requireObject(item, key)));
    } else {
        items.append(T::fromJson(JsonRead::requireObject(*found, key)));
    }
    return items;
}

template <typename T>
void writeNested(Json& out, const char* key, const std::optional<T>& member) {
    if (member) out[key] = member->toJson();
}

template <typename T>
void writeList(Json& out, const char* key, const std::optional<QList<T>>& member) {
    if (!member) return;
    Json items = Json::array();
    for (const T& item : *member) items.push_back(item.toJson());
    out[key] = std::move(items);
}

}  // namespace CcvRecordJson
