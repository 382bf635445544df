#pragma once

#include <QString>
#include <optional>

// How values are written into GraphQL documents. Every value that goes between double quotes
// is escaped so that it can never end its literal; numbers are written canonically, never
// pasted from peer text.
namespace GraphqlText {

// The value as a quoted string literal; none becomes "null" inside the quotes.
QString string(const std::optional<QString>& value);
// Only the escaped inside of a literal, without the quotes. A lone surrogate half becomes U+FFFD.
QString escaped(const QString& value);
// The shortest text that reads back to the same value, always with a fraction part (4.5, 12.0);
// none (or a value that is not finite) becomes null without quotes.
QString real(std::optional<double> value);
// An integer literal; none becomes null.
QString integer(std::optional<qint64> value);
// A decimal number sent by a peer as text, read strictly ("12.50" -> 12.5); none when the text
// is not a plain decimal number.
std::optional<double> parseDecimal(const QString& text);

}  // namespace GraphqlText
