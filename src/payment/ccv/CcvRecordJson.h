#pragma once

#include "util/JsonFields.h"
#include "util/JsonRead.h"

#include <QList>
#include <QString>
#include <optional>

// How the terminal's answer records read and write their JSON form, beside the plain rules of
// util/JsonFields.h (text members must be text or absent, nested members objects): an element's
// text comes from "$t" (the XML reading) or "value" (a record's own JSON form read back), and a
// repeated element reads as a list even when it stands alone.
namespace CcvRecordJson {

inline std::optional<QString> elementText(const Json& object) {
    if (auto t = JsonRead::text(object, "$t")) return t;
    return JsonRead::text(object, "value");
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

// The field codecs of the terminal's records (util/JsonFields.h): an element's own text, kept
// under the field's key in the record's form; a repeated element, always a list.
struct ElementText : JsonFields::Plain {
    void read(const Json& object, const char*, std::optional<QString>& out) const { out = elementText(object); }
};

struct Repeated : JsonFields::Plain {
    template <typename T>
    void read(const Json& object, const char* key, std::optional<QList<T>>& out) const {
        out = list<T>(object, key);
    }
};

// The header every message of the terminal's protocol starts with.
template <typename Record>
constexpr auto headerFields() {
    return std::tuple{JsonFields::field("WorkstationID", &Record::workstationID), JsonFields::field("RequestID", &Record::requestID),
                      JsonFields::field("RequestType", &Record::requestType)};
}

}  // namespace CcvRecordJson
