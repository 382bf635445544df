/*
 * Gives an order's payment method as display text, or a null string for a value outside the
 * enumeration.
 */
#include "SoakOrder.h"

QString SoakOrder::paymentName() const {
    switch (payment) {
    case Payment::Cash: return QStringLiteral("cash");
    case Payment::Ccv: return QStringLiteral("CCV");
    case Payment::Dojo: return QStringLiteral("Dojo");
    case Payment::Ingenico: return QStringLiteral("Ingenico");
    case Payment::Worldline: return QStringLiteral("Worldline TIM");
    }
    return {};
}
