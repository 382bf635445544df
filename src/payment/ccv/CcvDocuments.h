#pragma once

#include "payment/ccv/CcvClock.h"

#include <QString>

// The documents the kiosk writes to the terminal. Their layout (indentation, line ends, the
// trailing blanks) is what the terminal has been seen to accept, so it is reproduced exactly;
// only the values vary. Every inserted value is escaped for its place in the XML.
class CcvDocuments {
public:
    static constexpr const char* workstationId = "VelmoPOS";
    static constexpr const char* ixRetailNamespace = "http://www.nrf-arts.org/IXRetail/namespace";
    static constexpr const char* statusRequestId = "220";
    static constexpr const char* lastTicketRequestId = "325";

    explicit CcvDocuments(CcvClock clock = CcvClock(), QString languageCode = QStringLiteral("nl"));

    const QString& languageCode() const { return m_languageCode; }
    const CcvClock& clock() const { return m_clock; }

    struct CardPayment {
        QString requestId;  // taken from the clock; an abort names it later
        QString document;
    };
    CardPayment cardPayment(double amount) const;
    QString repeatLastMessage(const QString& requestId) const;
    QString ticketReprint(const QString& requestId) const;
    QString abort(const QString& requestId) const;
    QString statusRequest() const;
    // The answer to a device request: its target, RequestID and RequestType echoed.
    static QString deviceResponse(const QString& target, const QString& requestId, const QString& requestType);

    // 12.5 -> "12.50": two decimals and a point, nothing else rounded.
    static QString amountText(double amount);
    static QString escape(const QString& value);

private:
    QString now() const;

    CcvClock m_clock;
    QString m_languageCode;
};
