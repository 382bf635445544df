#pragma once

#include "util/AppError.h"
#include "util/JsonRead.h"

#include <QList>
#include <QString>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

// A record's JSON form declared once: a table of its fields in the order they are written, each
// naming its key, its member and, where the plain rules do not fit, a codec.
//     constexpr auto kFields = std::tuple{
//         JsonFields::field("id", &TagGroup::id),
//         JsonFields::field("Tags", &TagGroup::tags).leftOutWhenEmpty(),
//     };
// `read` fills a record in table order with the strict readers of JsonRead: a missing key or
// null reads as empty, a value of the wrong kind throws AppError naming the key. `write` builds
// the object in table order, an empty member as null unless its field says otherwise. Where a
// stored row holds a field otherwise, the field names that form too (`inRow`, `notInRow`), and
// `readRow` reads the row.
namespace JsonFields {

// What `write` makes of an empty member.
enum class WhenEmpty { Null, LeftOut, EmptyList };

namespace detail {
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsList : std::false_type {};
template <typename T>
struct IsList<QList<T>> : std::true_type {};
template <typename T>
struct IsList<std::vector<T>> : std::true_type {};
}  // namespace detail

// The value under key, or nullptr when it is missing or null. A value that is not an object
// throws AppError naming the key.
const Json* present(const Json& object, const char* key);

// The elements of the array under key, each required to be an object and read by read; none
// when the key is missing or null.
template <typename List, typename Read>
std::optional<List> listOf(const Json& object, const char* key, Read read) {
    const std::optional<Json> array = JsonRead::array(object, key);
    if (!array) return std::nullopt;
    List list;
    list.reserve(qsizetype(array->size()));
    for (const Json& element : *array) list.push_back(read(JsonRead::requireObject(element, key)));
    return list;
}

// Writes an empty member as whenEmpty asks.
inline void putEmpty(Json& object, const char* key, WhenEmpty whenEmpty) {
    if (whenEmpty == WhenEmpty::Null) object[key] = nullptr;
    else if (whenEmpty == WhenEmpty::EmptyList) object[key] = Json::array();
}

// The rules by member kind: texts, integers, numbers (integer or floating), flags, any JSON
// value, records (an object read by the record's fromJson) and lists of records.
struct Plain {
    template <typename V>
    static std::optional<V> value(const Json& object, const char* key) {
        if constexpr (std::is_same_v<V, QString>) {
            return JsonRead::text(object, key);
        } else if constexpr (std::is_same_v<V, qint64>) {
            return JsonRead::integer(object, key);
        } else if constexpr (std::is_same_v<V, double>) {
            return JsonRead::number(object, key);
        } else if constexpr (std::is_same_v<V, bool>) {
            return JsonRead::boolean(object, key);
        } else if constexpr (std::is_same_v<V, Json>) {
            const Json* found = present(object, key);
            if (!found) return std::nullopt;
            return *found;
        } else if constexpr (detail::IsList<V>::value) {
            return listOf<V>(object, key, [](const Json& element) { return V::value_type::fromJson(element); });
        } else {
            const std::optional<Json> found = JsonRead::object(object, key);
            if (!found) return std::nullopt;
            return V::fromJson(*found);
        }
    }

    template <typename V>
    static Json json(const V& value) {
        if constexpr (std::is_same_v<V, QString>) {
            return Utf8Text::string(value);
        } else if constexpr (detail::IsList<V>::value) {
            Json array = Json::array();
            for (const auto& element : value) array.push_back(json(element));
            return array;
        } else if constexpr (requires { value.toJson(); }) {
            return value.toJson();
        } else {
            return value;
        }
    }

    // A member that is not optional reads as its default value when the key holds none.
    template <typename M>
    void read(const Json& object, const char* key, M& out) const {
        if constexpr (detail::IsOptional<M>::value) out = value<typename M::value_type>(object, key);
        else out = value<M>(object, key).value_or(M{});
    }

    template <typename M>
    void write(Json& object, const char* key, const M& member, WhenEmpty whenEmpty) const {
        if constexpr (detail::IsOptional<M>::value) {
            if (!member) return putEmpty(object, key, whenEmpty);
            object[key] = json(*member);
        } else {
            object[key] = json(member);
        }
    }
};

// A key that must hold a value: without one, AppError "<record> has no "<key>"".
struct Required : Plain {
    constexpr explicit Required(const char* record) : record(record) {}
    const char* record;

    template <typename M>
    void read(const Json& object, const char* key, M& out) const {
        std::optional<M> found = value<M>(object, key);
        if (!found) throw AppError(QStringLiteral("%1 has no \"%2\"").arg(QLatin1String(record), QLatin1String(key)));
        out = std::move(*found);
    }
};

// An optional member that holds fallback when the key holds none.
template <typename V>
struct Or : Plain {
    constexpr explicit Or(V fallback) : fallback(fallback) {}
    V fallback;

    template <typename M>
    void read(const Json& object, const char* key, M& out) const {
        Plain::read(object, key, out);
        if (out) return;
        if constexpr (std::is_same_v<V, const char*>) out = *fallback ? QString::fromUtf8(fallback) : QString();
        else out = typename M::value_type(fallback);
    }
};

// Any value that must be an array, kept as it is.
struct Array : Plain {
    void read(const Json& object, const char* key, std::optional<Json>& out) const { out = JsonRead::array(object, key); }
};

// A list of records each read by readOne (a function of the JSON object).
template <auto readOne>
struct ListBy : Plain {
    template <typename M>
    void read(const Json& object, const char* key, M& out) const {
        if constexpr (detail::IsOptional<M>::value) out = listOf<typename M::value_type>(object, key, readOne);
        else out = listOf<M>(object, key, readOne).value_or(M{});
    }
};

// One entry of a table. Build it with `field` and the modifiers below.
template <typename Record, typename Member, typename Codec = Plain, typename RowCodec = Codec>
struct Field {
    const char* key;
    Member Record::*member;
    Codec codec;
    RowCodec rowCodec;
    const char* rowKey = nullptr;  // none: the row uses key
    WhenEmpty whenEmpty = WhenEmpty::Null;
    bool isRead = true;
    bool isWritten = true;
    bool isInRow = true;

    // An empty member is not written at all, or written as an empty list.
    constexpr Field leftOutWhenEmpty() const { return with([](Field& f) { f.whenEmpty = WhenEmpty::LeftOut; }); }
    constexpr Field emptyListWhenEmpty() const { return with([](Field& f) { f.whenEmpty = WhenEmpty::EmptyList; }); }
    // Read but never written, or written but never read.
    constexpr Field readOnly() const { return with([](Field& f) { f.isWritten = false; }); }
    constexpr Field writtenOnly() const { return with([](Field& f) { f.isRead = f.isInRow = false; }); }
    // A stored row does not hold the field, or holds it in another form (and key).
    constexpr Field notInRow() const { return with([](Field& f) { f.isInRow = false; }); }
    template <typename C>
    constexpr Field<Record, Member, Codec, C> inRow(C row, const char* keyInRow = nullptr) const {
        return {key, member, codec, row, keyInRow, whenEmpty, isRead, isWritten, true};
    }

    void read(const Json& object, Record& record) const {
        if (isRead) codec.read(object, key, record.*member);
    }
    void readRow(const Json& row, Record& record) const {
        if (isInRow) rowCodec.read(row, rowKey ? rowKey : key, record.*member);
    }
    void write(Json& object, const Record& record) const {
        if (isWritten) codec.write(object, key, record.*member, whenEmpty);
    }

private:
    template <typename Change>
    constexpr Field with(Change change) const {
        Field copy = *this;
        change(copy);
        return copy;
    }
};

template <typename Record, typename Member>
constexpr Field<Record, Member> field(const char* key, Member Record::*member) {
    return {key, member, Plain{}, Plain{}};
}

template <typename Record, typename Member, typename Codec>
constexpr Field<Record, Member, Codec> field(const char* key, Member Record::*member, Codec codec) {
    return {key, member, codec, codec};
}

template <typename Record, typename... Fields>
void readInto(const Json& object, Record& record, const std::tuple<Fields...>& fields) {
    std::apply([&](const auto&... entry) { (entry.read(object, record), ...); }, fields);
}

template <typename Record, typename... Fields>
Record read(const Json& object, const std::tuple<Fields...>& fields) {
    Record record{};
    readInto(object, record, fields);
    return record;
}

template <typename Record, typename... Fields>
void readRowInto(const Json& row, Record& record, const std::tuple<Fields...>& fields) {
    std::apply([&](const auto&... entry) { (entry.readRow(row, record), ...); }, fields);
}

template <typename Record, typename... Fields>
Record readRow(const Json& row, const std::tuple<Fields...>& fields) {
    Record record{};
    readRowInto(row, record, fields);
    return record;
}

template <typename Record, typename... Fields>
Json write(const Record& record, const std::tuple<Fields...>& fields) {
    Json object = Json::object();
    std::apply([&](const auto&... entry) { (entry.write(object, record), ...); }, fields);
    return object;
}

}  // namespace JsonFields
