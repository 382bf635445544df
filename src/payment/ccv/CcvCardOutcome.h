#pragma once

#include <QString>
#include <optional>

// What a card service answer means for the running sale, by the request it answers: the
// tables of card payments and aborts. A repeat, reprint or status answer means nothing here
// (the client keeps the state those answers change); "PrintLastTicket" means the same for all.
struct CcvCardOutcome {
    enum class Kind {
        None,             // nothing to report
        Success,          // a completed sale, or a confirmed cancellation
        Error,            // the sale failed: status 4 with the text
        PrintLastTicket,  // reprint the last ticket, then sell again
    };

    Kind kind = Kind::None;
    QString text;

    static CcvCardOutcome judge(const std::optional<QString>& overallResult, const QString& requestType);

    static inline const QString cardPayment = QStringLiteral("CardPayment");
    static inline const QString abortRequest = QStringLiteral("AbortRequest");
    static inline const QString repeatLastMessage = QStringLiteral("RepeatLastMessage");
    static inline const QString ticketReprint = QStringLiteral("TicketReprint");
    static inline const QString getStatus = QStringLiteral("GetStatus");
    static inline const QString printLastTicket = QStringLiteral("PrintLastTicket");
    static inline const QString cancelled = QStringLiteral("The transaction canceled successfuly");
};
