#pragma once

#include "LoopbackHttpServer.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

// The cloud on 127.0.0.1: the GraphQL endpoint ("/v1/graphql", admin secret checked) answering
// the kiosk's catalogue and account documents from a fixture account, the REST enrolment
// ("/kiosk", one kiosk per serial number and account) and the media store ("/media/<account
// id>/<path>"). Every document received is recorded. A fault can be set for a REST path or for
// one GraphQL root field ("Portions", "insert_MasterUsers", ...).
class CloudDouble : public LoopbackHttpServer {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    enum class Fault { None, Error, BadBody, Stall, Drop, GraphqlErrors };

    explicit CloudDouble(QObject* parent = nullptr);

    void setFault(const QString& routeOrField, Fault fault);

    // The kiosk settings by their keys ("cloud/graphqlUrl", ...) that point a kiosk at this
    // double: the GraphQL base, the REST base, the admin secret and the media store. Call after
    // listen().
    QList<QPair<QString, QString>> kioskSettings() const;

    QString adminSecret = QStringLiteral("double-admin-secret");
    QString graphqlBase() const;  // what cloud/graphqlUrl holds
    QString restBase() const;     // what cloud/restUrl holds (ends with "/")
    QString mediaBase() const;    // what media/imageBaseUrl holds (ends with "/")

    // The fixture account and its catalogue, as the cloud's rows (edit them freely).
    qint64 accountId = 42;
    Json masterUsers;        // rows: id, email, createdAt, updatedAt
    Json settings;           // Settings rows
    Json themes;             // KioskTheme rows
    Json categories;         // Categories rows, each with its "Products"
    Json portions;           // Portions rows
    Json tagGroupMaps;       // TagGroupMaps rows, each with "TagGroup" and its "Tags"
    Json paymentTypes;       // PaymentTypes rows
    Json kioskPaymentTypes;  // KioskPaymentTypes rows
    Json ads;                // Ads rows
    Json languages;          // Languages rows
    Json customerLanguages;  // CustomerLanguages rows with "Language"
    // Enrolment: kiosks by serial number; a new serial gets `enrolmentTemplate` with a new id.
    QMap<QString, Json> kiosks;
    Json enrolmentTemplate;
    // When set, the enrolment answers exactly this (for answers the real service might give).
    std::optional<Json> enrolmentAnswer;
    // The media store's files, by path under the account ("folder/a.png").
    QMap<QString, QByteArray> mediaFiles;
    // Files sent without a Content-Length.
    bool mediaWithoutLength = false;

    // Every GraphQL document received, in order, and the media paths asked for.
    QStringList documents;
    QStringList mediaRequests;
    int insertedMasterUsers = 0;
    // Heartbeats received ("update_Kiosks"); a kiosk row keeps the last time as "heartBeat".
    int heartbeats = 0;
    // The insert takes the row but returns none.
    bool insertReturnsNothing = false;

    // Fills the fixture account: two categories (one product without picture), portions,
    // order-tag groups with pictures, payment types, advertisements, two languages.
    void loadFixture();
    // The fixture's picture of a media path: a PNG of its own for every path.
    static QByteArray pictureOf(const QString& path);

    // A real cloud finds a product's portions and order-tag links through an index of its
    // database; scanning the lists instead costs a large menu's setup seconds of the double's
    // own. This indexes them as they are now: for lists that no longer change (the demo's
    // menu), as a later change of either list is not seen. Without it the lists are scanned.
    void indexByProduct();

protected:
    HttpReply handle(const HttpRequest& request) override;

private:
    HttpReply graphql(const HttpRequest& request);
    HttpReply enrol(const HttpRequest& request);
    HttpReply media(const HttpRequest& request);
    std::optional<HttpReply> faultReply(const QString& key) const;

    struct ProductIndex {
        QHash<qint64, std::vector<std::size_t>> rows;  // positions in the list, in order
    };
    static std::optional<ProductIndex> indexOf(const Json& rows);
    Json ofProduct(const Json& rows, const std::optional<ProductIndex>& index, const std::optional<Json>& product) const;

    std::optional<ProductIndex> m_portionsByProduct;
    std::optional<ProductIndex> m_tagGroupMapsByProduct;
    QMap<QString, Fault> m_faults;
    qint64 m_nextKioskId = 500;
    qint64 m_nextMasterUserId = 900;
};
