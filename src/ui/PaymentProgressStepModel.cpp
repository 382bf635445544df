/*
 * Turns a status number into the dialog's three progress rows, pairing each with its text and its
 * two icons.
 */
#include "ui/PaymentProgressStepModel.h"

#include "models/CurrentLanguageModel.h"
#include "core/MediaPaths.h"

QString PaymentProgressStepModel::label() const { return QStringLiteral("Adım-") + QString::number(stepNumber); }

std::vector<PaymentProgressStepModel> PaymentProgressStepModel::forStatus(int status, const CurrentLanguageModel& texts,
                                                                          const MediaPaths& media) {
    // The thresholds accumulate: status 2 marks steps 1 and 2, and status 4 marks all three just
    // as 3 does.
    return {
        {1, texts.readingCreditCard, status >= 1, {media.posIcon, media.posIconGrey}},
        {2, std::nullopt, status >= 2, {media.splashIcon, media.splashIconGrey}},
        {3, texts.yourPaymentReceived, status >= 3, {media.creditCardIcon, media.creditCardIconGrey}},
    };
}
