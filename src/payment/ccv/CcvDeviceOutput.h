#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace ccv {
struct Output;
}

// What one Output of a device request puts out and what the customer must see of it: the
// text for the named device, the display lines, and the progress text, error text and status
// its texts call for.
struct CcvDeviceOutput {
    QString target;                       // OutDeviceTarget
    QString putOutText;                   // receipt with its separators, or the display lines
    QStringList displayLines;             // cashier display only, trimmed
    std::optional<QString> progressText;  // cashier display with two lines or more
    std::optional<QString> errorText;     // an unknown or unusable card
    std::optional<int> status;            // 1 waiting for the card, 2 processing

    // None when the Output names no target (nothing to put out).
    static std::optional<CcvDeviceOutput> of(const ccv::Output& output, const QString& inProgressText);

    static inline const QString printer = QStringLiteral("Printer");
    static inline const QString journalPrinter = QStringLiteral("JournalPrinter");
    static inline const QString cashierDisplay = QStringLiteral("CashierDisplay");
};
