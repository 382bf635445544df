/*
 * Fills the cloud double with the demo restaurant's account and steps in around its request
 * handling. Log inserts carrying the admin secret are answered here, and other requests go to the
 * base class. After a request to /kiosk, kiosks without payment types receive the account's.
 */
#include "DemoCloud.h"

#include "DemoRestaurant.h"

#include <QSet>

DemoCloud::DemoCloud(QObject* parent) : CloudDouble(parent) {
    DemoRestaurant::fill(*this);
    const Json manifest{{"version", KIOSK_VERSION}, {"path", ""}};
    script(manifestPath, HttpReply::json(QByteArray::fromStdString(manifest.dump())));
}

QString DemoCloud::updateBase() const { return QStringLiteral("http://%1:%2").arg(host()).arg(port()); }

HttpReply DemoCloud::handle(const HttpRequest& request) {
    // The kiosk's error events: taken and dropped (the log collector shows them).
    if (request.path == QLatin1String("/v1/graphql") && request.body.contains("insert_Logs") &&
        request.header("x-hasura-admin-secret") == adminSecret.toUtf8())
        return HttpReply::json(R"({"data":{"insert_Logs":{"affected_rows":1}}})");
    HttpReply reply = CloudDouble::handle(request);
    // Comes after the base class has handled the request, so that a kiosk it has just enrolled is
    // already in the list.
    if (request.path == QLatin1String("/kiosk")) givePaymentTypesToNewKiosks();
    return reply;
}

void DemoCloud::givePaymentTypesToNewKiosks() {
    // A kiosk with at least one row counts as served, so repeated calls add nothing for it.
    QSet<qint64> served;
    for (const Json& row : kioskPaymentTypes) served.insert(row.value("kioskId", qint64(0)));
    for (const Json& kiosk : kiosks) {
        const qint64 kioskId = kiosk.value("id", qint64(0));
        if (served.contains(kioskId)) continue;
        for (const Json& type : paymentTypes) {
            // The list grows with each row, so the ids do too: kiosk 7 with 5 rows already in the
            // list gets 75, then 76 for the next type.
            kioskPaymentTypes.push_back(Json{{"id", kioskId * 10 + qint64(kioskPaymentTypes.size())},
                                             {"kioskId", kioskId},
                                             {"typeId", type.at("typeId")},
                                             {"name", type.at("name")},
                                             {"velmoId", type.at("velmoId")},
                                             {"displayName", type.at("displayName")},
                                             {"customData", type.at("customData")},
                                             {"languageData", nullptr}});
        }
    }
}
