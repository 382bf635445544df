#pragma once

#include <QByteArray>
#include <QString>
#include <string>

// Text as every document the kiosk writes carries it (JSON, GraphQL, XML, receipts). A lone
// half of a surrogate pair (a text cut between the two halves) has no UTF-8 form; it becomes
// U+FFFD everywhere, never "?" in one document and U+FFFD in another.
namespace Utf8Text {

// The text with every lone surrogate half replaced by U+FFFD.
QString wellFormed(const QString& text);
QByteArray bytes(const QString& text);
std::string string(const QString& text);

}  // namespace Utf8Text
