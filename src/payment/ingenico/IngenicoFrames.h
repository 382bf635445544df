#pragma once

#include "util/JsonRead.h"

#include <QByteArray>
#include <optional>

struct ProductModel;
struct PaymentTypes;

// What the kiosk writes to the card bridge: the basket lines between "^" and "!", then the
// payment request between "?" and "|", each a compact JSON array (numbers with a fraction
// written as such: twelve is 12.0; letters beyond ASCII as they are).
namespace IngenicoFrames {

// One basket line: name (Turkish letters folded), unit price with its tags, quantity, tax
// department, line total and three empty references.
Json itemObject(const ProductModel& line);
// The one payment record: card payment (2) of the total, described by the payment type's
// name ("none" without one).
Json paymentObject(double total, const std::optional<PaymentTypes>& paymentType);

QByteArray itemsFrame(const Json& items);
QByteArray paymentFrame(const Json& payments);

}  // namespace IngenicoFrames
