#pragma once

#include <QString>
#include <optional>

// Where the terminal clients report a sale's progress. The payment state implements it (or an
// adapter over it does); tests record the calls.
class CcvProgressSink {
public:
    virtual ~CcvProgressSink() = default;
    // A new status report: 1 waiting for the card, 2 processing, 3 paid, 4 failed.
    virtual void transactionStatus(int status, const std::optional<QString>& message) = 0;
    virtual void inProgressText(const QString& text) = 0;
    virtual void errorText(const QString& text) = 0;
    // The catalogue's "in progress" text, shown when the terminal's last display line is empty.
    virtual QString inProgressCatalogueText() const { return QStringLiteral("In Progress"); }
};
