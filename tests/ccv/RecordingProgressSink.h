#pragma once

#include "payment/ccv/CcvProgressSink.h"

#include <QStringList>

// Keeps every progress report in one ordered list: "status 1", "progress UW KAART AUB",
// "error ONBRUIKBARE KAART".
class RecordingProgressSink : public CcvProgressSink {
public:
    void transactionStatus(int status, const std::optional<QString>& message) override {
        events.append(QStringLiteral("status %1").arg(status) + (message ? QStringLiteral(" ") + *message : QString()));
    }
    void inProgressText(const QString& text) override { events.append(QStringLiteral("progress ") + text); }
    void errorText(const QString& text) override { events.append(QStringLiteral("error ") + text); }
    QStringList events;
};
