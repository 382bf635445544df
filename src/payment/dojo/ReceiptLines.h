#pragma once

#include "util/JsonFields.h"
#include "util/JsonRead.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One printed line of a Dojo transaction's receipt; "format" is required.
struct ReceiptLine {
    QStringList format;
    std::optional<QString> type;
    std::optional<QString> value;

    static ReceiptLine fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const ReceiptLine&) const = default;
};

// The merchant's and the customer's lines have the same form.
using Merchant = ReceiptLine;
using Customer = ReceiptLine;

// The receipt of a Dojo transaction: each copy only when the service sent it.
struct ReceiptLines {
    std::optional<std::vector<Merchant>> merchant;  // "MERCHANT"
    std::optional<std::vector<Customer>> customer;  // "CUSTOMER"

    static ReceiptLines fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const ReceiptLines&) const = default;
};

namespace DojoJson {
// A list of texts; absent (or null) reads as none, any other kind or a non-text item throws.
std::optional<QStringList> textList(const Json& object, const char* key);

// The field codec of a list of texts the record must hold (it may be empty).
struct RequiredTexts : JsonFields::Required {
    using Required::Required;
    void read(const Json& object, const char* key, QStringList& out) const;
};
}  // namespace DojoJson
