#pragma once

#include "payment/ccv/CcvClock.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// The documents the kiosk writes to the terminal. Their layout (indentation, line ends, the
// trailing blanks) is what the terminal has been seen to accept, so it is reproduced exactly;
// only the values vary. The XML declaration always stands at the very start, where XML allows
// it. Every inserted value is escaped for its place in the XML.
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
    // The amount is written from its cents; one that is not finite or below a cent is refused
    // (AppError) before anything is built. The RequestID is never one of `taken` (the ids still
    // awaiting an answer): the clock is read on past them, keeping the three-digit form.
    CardPayment cardPayment(double amount, const QSet<QString>& taken = {}) const;
    QString repeatLastMessage(const QString& requestId) const;
    QString ticketReprint(const QString& requestId) const;
    QString abort(const QString& requestId) const;
    QString statusRequest() const;
    // The answer to a device request: the request's WorkstationID, RequestID and RequestType
    // echoed, and one Output per device named, in the request's order, each with its result.
    struct DeviceAnswer {
        struct Output {
            QString target;
            QString result;
        };
        QString workstationId;               // the request's; ours when it names none
        QString requestId;
        std::optional<QString> requestType;  // left out when the request had none
        QString overallResult;
        QList<Output> outputs;
    };
    static QString deviceResponse(const DeviceAnswer& answer);

    // 12.5 -> "12.50": two decimals and a point, nothing else rounded.
    static QString amountText(double amount);
    static QString escape(const QString& value);

private:
    QString now() const;

    CcvClock m_clock;
    QString m_languageCode;
};
