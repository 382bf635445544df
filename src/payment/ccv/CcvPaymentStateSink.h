#pragma once

#include "payment/ccv/CcvProgressSink.h"

// The terminal's progress as the payment screens see it: every report goes to the payment
// state of the registry, read at the moment of the report; the fallback progress text is the
// current language's.
class CcvPaymentStateSink : public CcvProgressSink {
public:
    void transactionStatus(int status, const std::optional<QString>& message) override;
    void inProgressText(const QString& text) override;
    void errorText(const QString& text) override;
    QString inProgressCatalogueText() const override;
};
