#pragma once

#include "CloudDouble.h"

// The cloud of the demo: the cloud double with the demo restaurant's account, which also gives
// every kiosk that enrols the account's payment types, takes the kiosk's error log rows and
// serves an update manifest naming the kiosk's own version (so no update is offered).
class DemoCloud : public CloudDouble {
    Q_OBJECT
public:
    explicit DemoCloud(QObject* parent = nullptr);

    static inline const QString manifestPath = QStringLiteral("/plomet_releases/version/version.json");

    QString updateBase() const;  // what update/baseUrl holds

protected:
    HttpReply handle(const HttpRequest& request) override;

private:
    void givePaymentTypesToNewKiosks();
};
