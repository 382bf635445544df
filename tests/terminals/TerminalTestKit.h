/*
 * Gives the terminal tests known texts and a record of what the payment state went through. A test
 * installs the catalogue and creates the recorder before it starts a sale. Each change signal then
 * adds one entry, which the test compares once the sale has settled.
 */
#pragma once

#include "core/GVariables.h"
#include "models/LanguageModel.h"
#include "state/LanguageProvider.h"
#include "state/PaymentProvider.h"

#include <QList>
#include <QObject>
#include <string>

// A Dutch catalogue whose outcome texts tell them from the built-in English ones.
inline void useDutchCatalogue() {
    CustomerLanguages dutch;
    dutch.language = Language{.languagecode = QStringLiteral("nl")};
    dutch.strings = Json(std::string("{\"inProgress\": \"Bezig\", \"successfull\": \"Betaald\", "
                                     "\"paymentCancelled\": \"Geannuleerd\", \"paymentUnsuccessfull\": \"Mislukt\", "
                                     "\"error\": \"Fout\"}"));
    LanguageModel model;
    model.customerLanguages = {dutch};
    GVariables::languageProvider().setLanguageModel(model);
    GVariables::languageProvider().setCurrentLanguageModel(QStringLiteral("nl"));
}

// Every status record the payment state was given, in order.
class StatusRecorder : public QObject {
public:
    StatusRecorder() {
        PaymentProvider& payment = GVariables::paymentProvider();
        // The recorder is the connection's context object, so destroying it ends the connection
        // and the lambda can't run on a dead recorder.
        QObject::connect(&payment, &PaymentProvider::changed, this,
                         [this, &payment] { seen.append({payment.status(), payment.transactionStatus().message.value_or(QString())}); });
    }
    struct Seen {
        int status;
        QString message;
        bool operator==(const Seen&) const = default;
    };
    QList<Seen> seen;
    QList<int> statuses() const {
        QList<int> list;
        // Only neighbouring repeats are folded: 2, 2, 3 gives 2, 3, while 2, 3, 2 stays as it is.
        for (const Seen& s : seen)
            if (list.isEmpty() || list.last() != s.status) list.append(s.status);
        return list;
    }
};
