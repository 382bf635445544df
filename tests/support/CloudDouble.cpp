/*
 * Stands in for the kiosk's cloud on a loopback HTTP server, answering GraphQL queries and
 * mutations, kiosk enrolment and picture downloads from JSON lists held in memory. A GraphQL
 * request passes the secret check, the faults set for the route or field, and the document reader;
 * its field name then picks a list, which is filtered, sorted and cut down to the selected keys.
 * Enrolment adds kiosk rows that heartbeat mutations later update, and inserted accounts join the
 * list that enrolment searches. The per-product indexes hold row positions, so they must be
 * rebuilt after their lists change shape.
 */
#include "CloudDouble.h"

#include "GraphqlDocumentReader.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <algorithm>

namespace {

using Json = CloudDouble::Json;

// One selected field and what is selected below it.
struct Selected {
    std::string name;
    std::vector<Selected> below;
};

// The field names of a selection set's text, with their own selections ("a B(x: 1) { c }").
std::vector<Selected> parseSelection(const QString& text, qsizetype& i) {
    // The cursor i is shared by reference with the nested calls, so when one returns, the caller
    // goes on right after the closing brace that call consumed.
    std::vector<Selected> fields;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c.isSpace() || c == QLatin1Char(',')) {
            ++i;
        } else if (c == QLatin1Char('}')) {
            ++i;
            return fields;
        } else if (c == QLatin1Char('(')) {
            // Arguments are skipped by counting parentheses, since the reader has already taken
            // out the ones that matter. The loop stops on the matching parenthesis and the
            // increment after it steps over it; at the end of the text i just passes the size,
            // which ends the outer loop.
            int depth = 0;
            for (; i < text.size(); ++i) {
                if (text.at(i) == QLatin1Char('(')) ++depth;
                if (text.at(i) == QLatin1Char(')') && --depth == 0) break;
            }
            ++i;
        } else if (c == QLatin1Char('{')) {
            ++i;
            // The braces belong to the field read last: in "a B(x: 1) { c }" the c goes below B
            // and a stays a leaf. An opening brace before any field adds no level, so a text that
            // keeps its outer braces gives the same list.
            if (!fields.empty()) fields.back().below = parseSelection(text, i);
        } else {
            const qsizetype start = i;
            while (i < text.size() && (text.at(i).isLetterOrNumber() || text.at(i) == QLatin1Char('_'))) ++i;
            // A character that starts no name would leave i where it is and loop forever, so it
            // throws instead; graphql() turns that into a validation error.
            if (i == start) throw std::runtime_error("unexpected character in selection");
            fields.push_back({text.mid(start, i - start).toStdString(), {}});
        }
    }
    return fields;
}

// The row with only the selected keys, in the order of the row; a selected key the row lacks
// is null, as a GraphQL server answers.
Json project(const Json& value, const std::vector<Selected>& selection) {
    // A field without a selection of its own is a leaf and is copied whole, even when it is an
    // object or an array, as customData and allergens are.
    if (selection.empty()) return value;
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json& item : value) out.push_back(project(item, selection));
        return out;
    }
    // Null and plain values have no keys to pick from and pass unchanged, so a relation that is
    // null answers null rather than an object of nulls.
    if (!value.is_object()) return value;
    Json out = Json::object();
    for (const Selected& field : selection) {
        auto it = value.find(field.name);
        // With the selection "id name" the row {"id": 1, "x": 2} becomes {"id": 1, "name": null}.
        out[field.name] = it == value.end() ? Json(nullptr) : project(*it, field.below);
    }
    return out;
}

// The _eq value of a where condition, or none.
std::optional<Json> eq(const Json& arguments, const char* column) {
    // Reads one path, where → column → _eq. No value means the document set no such condition,
    // which callers answer with an empty list; a condition that compares with null does return a
    // value, a JSON null.
    auto where = arguments.find("where");
    if (where == arguments.end() || !where->is_object()) return std::nullopt;
    auto condition = where->find(column);
    if (condition == where->end() || !condition->is_object() || !condition->contains("_eq")) return std::nullopt;
    return condition->at("_eq");
}

// A fixture list set to null answers null (a cloud that sent no list).
Json filtered(const Json& rows, const std::vector<std::pair<const char*, Json>>& equal) {
    if (!rows.is_array()) return rows;
    Json out = Json::array();
    for (const Json& row : rows) {
        bool keep = true;
        // All the pairs must match, and a row that lacks the column is dropped even when the
        // wanted value is null.
        for (const auto& [column, value] : equal)
            if (!row.contains(column) || row.at(column) != value) keep = false;
        if (keep) out.push_back(row);
    }
    return out;
}

// Takes the rows by value, so the fixture keeps its own order. The first key decides and later
// keys break ties; a missing key counts as null, which sorts before numbers and strings. The sort
// is stable, so rows equal in all keys stay in fixture order.
Json sortedBy(Json rows, const std::vector<const char*>& keys) {
    if (!rows.is_array()) return rows;
    std::stable_sort(rows.begin(), rows.end(), [&keys](const Json& a, const Json& b) {
        for (const char* key : keys) {
            const Json left = a.value(key, Json(nullptr));
            const Json right = b.value(key, Json(nullptr));
            if (left != right) return left < right;
        }
        return false;
    });
    return rows;
}

// A row without isActive is dropped like one set to false, so fixture rows for these lists must
// carry the key.
Json activeOnly(const Json& rows) { return filtered(rows, {{"isActive", true}}); }

HttpReply jsonReply(const Json& body, int status = 200) { return HttpReply::json(QByteArray::fromStdString(body.dump()), status); }

// The error body in the shape Hasura uses. Callers mostly send it with status 200, so a client has
// to look for "errors" in the body and can't rely on the HTTP status.
Json errors(const std::string& message, const std::string& code) {
    return Json{{"errors", Json::array({Json{{"extensions", Json{{"path", "$"}, {"code", code}}}, {"message", message}}})}};
}

}  // namespace

CloudDouble::CloudDouble(QObject* parent) : LoopbackHttpServer(parent) {
    // A default Json is null, and filtered() passes null on as a list the cloud did not send.
    // Starting as empty arrays makes an unset list answer "no rows" instead.
    for (Json* list : {&masterUsers, &settings, &themes, &categories, &portions, &tagGroupMaps, &paymentTypes, &kioskPaymentTypes,
                       &ads, &languages, &customerLanguages})
        *list = Json::array();
    // The keys that new kiosks start from; enrol() adds id, macAddress and masterUserId to a copy.
    enrolmentTemplate = Json{{"displayName", "Kiosk"}, {"kioskPassword", "1234"}, {"showDeliveryTypes", true},
                             {"showPaymentTypes", true}, {"printReceipt", false}, {"confirmation", false}};
}

// Keys are matched exactly: "/v1/graphql", "/kiosk", "/media", a GraphQL field name such as "Ads",
// or "/media/" plus a file's path without the account folder. A later call for the same key
// replaces the fault, and Fault::None lifts it.
void CloudDouble::setFault(const QString& routeOrField, Fault fault) { m_faults.insert(routeOrField, fault); }

// Has no trailing slash, unlike the REST and media bases below.
QString CloudDouble::graphqlBase() const { return QStringLiteral("http://%1:%2").arg(host()).arg(port()); }
QString CloudDouble::restBase() const { return QStringLiteral("http://%1:%2/").arg(host()).arg(port()); }
QString CloudDouble::mediaBase() const { return QStringLiteral("http://%1:%2/media/").arg(host()).arg(port()); }

// Points a kiosk at this double. The addresses contain the current port, so take them once the
// server has its port.
QList<QPair<QString, QString>> CloudDouble::kioskSettings() const {
    return {{QStringLiteral("cloud/graphqlUrl"), graphqlBase()},
            {QStringLiteral("cloud/restUrl"), restBase()},
            {QStringLiteral("cloud/adminSecret"), adminSecret},
            {QStringLiteral("media/imageBaseUrl"), mediaBase()}};
}

// No value means the request goes on as usual. Stall and Drop just set flags on the reply, which
// the server that sends it acts on.
std::optional<HttpReply> CloudDouble::faultReply(const QString& key) const {
    switch (m_faults.value(key, Fault::None)) {
    case Fault::None: return std::nullopt;
    case Fault::Error: return jsonReply(Json{{"error", "The double was told to fail"}}, 500);
    case Fault::BadBody: return HttpReply::text("<html>not an answer</html>");
    case Fault::Stall: {
        HttpReply reply;
        reply.stall = true;
        return reply;
    }
    case Fault::Drop: {
        HttpReply reply;
        reply.drop = true;
        return reply;
    }
    // Sent with status 200, unlike Fault::Error, so it tests that a client reads the errors in an
    // otherwise successful answer.
    case Fault::GraphqlErrors: return jsonReply(errors("field told to fail: " + key.toStdString(), "validation-failed"));
    }
    return std::nullopt;
}

// Path and method must both fit; a GET on the GraphQL path gets the 404 as well.
HttpReply CloudDouble::handle(const HttpRequest& request) {
    if (request.path == QLatin1String("/v1/graphql") && request.method == "POST") return graphql(request);
    if (request.path == QLatin1String("/kiosk") && request.method == "POST") return enrol(request);
    if (request.path.startsWith(QLatin1String("/media/")) && request.method == "GET") return media(request);
    return HttpReply::json(R"({"message":"no such route"})", 404);
}

HttpReply CloudDouble::graphql(const HttpRequest& request) {
    // Checked before the faults, so a wrong secret is refused even while a fault is set.
    if (request.header("x-hasura-admin-secret") != adminSecret.toUtf8())
        return jsonReply(errors("invalid x-hasura-admin-secret/x-hasura-access-key", "access-denied"));
    // The route fault comes before the body is read, so a request it hits is not added to
    // documents.
    if (auto fault = faultReply(QStringLiteral("/v1/graphql"))) return *fault;
    Json body;
    try {
        body = Json::parse(request.body.toStdString());
    } catch (const std::exception&) {
        return jsonReply(errors("invalid json", "invalid-json"), 400);
    }
    if (!body.is_object() || !body.contains("query") || !body.at("query").is_string())
        return jsonReply(errors("the key 'query' was not present", "parse-failed"), 400);
    const QString document = QString::fromStdString(body.at("query").get<std::string>());
    // Recorded before parsing, so tests also see documents that are then rejected or hit a field
    // fault.
    documents.append(document);
    GraphqlCall call;
    std::vector<Selected> selection;
    try {
        call = GraphqlDocumentReader::read(document);
        qsizetype at = 0;
        selection = parseSelection(call.selection, at);
    } catch (const std::exception& e) {
        return jsonReply(errors(std::string("parse failed: ") + e.what(), "validation-failed"));
    }
    // A fault on a field has to wait until here, because the field's name is known only from the
    // parsed document. Mutations can be faulted the same way, by "update_Kiosks" for instance.
    if (auto fault = faultReply(call.field)) return *fault;

    const Json& args = call.arguments;
    const auto forAccount = [&](const Json& rows) {
        // A query that forgets its masterUserId condition gets an empty list, not the rows of all
        // accounts, so the omission shows up in a test.
        const std::optional<Json> id = eq(args, "masterUserId");
        return id ? filtered(rows, {{"masterUserId", *id}}) : Json::array();
    };
    const std::string field = call.field.toStdString();
    Json rows;
    if (call.operation == QLatin1String("mutation") && field == "update_Kiosks") {
        // The heartbeat: the kiosk rows of that serial number get the time.
        const std::optional<Json> serial = eq(args, "macAddress");
        const Json set = args.value("_set", Json::object());
        // Stays 0 when the serial number is unknown or _set has no heartBeat. The heartbeats
        // counter below still goes up, as it counts the mutations and not the updated rows.
        int affected = 0;
        for (Json& kiosk : kiosks)
            if (serial && kiosk.value("macAddress", Json()) == *serial && set.contains("heartBeat")) {
                kiosk["heartBeat"] = set.at("heartBeat");
                ++affected;
            }
        ++heartbeats;
        return jsonReply(Json{{"data", Json{{"update_Kiosks", project(Json{{"affected_rows", affected}}, selection)}}}});
    }
    if (call.operation == QLatin1String("mutation")) {
        if (field != "insert_MasterUsers") return jsonReply(errors("no mutation " + field, "validation-failed"));
        // Expects a single object, not an array of them; keys missing from it are stored as null.
        const Json objects = args.value("objects", Json::object());
        Json row = {{"id", m_nextMasterUserId++}, {"email", objects.value("email", Json(nullptr))},
                    {"createdAt", objects.value("createdAt", Json(nullptr))}, {"updatedAt", objects.value("updatedAt", Json(nullptr))}};
        // The row is stored even when insertReturnsNothing empties the "returning" list, so a
        // later MasterUsers query or an enrolment with that email finds the account.
        masterUsers.push_back(row);
        ++insertedMasterUsers;
        rows = Json{{"affected_rows", 1}, {"returning", insertReturnsNothing ? Json::array() : Json::array({row})}};
    } else if (field == "Settings") {
        rows = forAccount(settings);
    } else if (field == "KioskTheme") {
        rows = forAccount(themes);
    } else if (field == "PaymentTypes") {
        rows = forAccount(paymentTypes);
    } else if (field == "CustomerLanguages") {
        rows = forAccount(customerLanguages);
    } else if (field == "Ads") {
        // Needs both conditions, kioskTablet and masterUserId; if either is missing the answer is
        // empty.
        const std::optional<Json> tablet = eq(args, "kioskTablet");
        rows = tablet ? filtered(forAccount(ads), {{"kioskTablet", *tablet}}) : Json::array();
    } else if (field == "Categories") {
        // The list is a copy, so dropping inactive products and sorting them below leaves the
        // fixture as it was. The name comes before sortOrder here, both for categories and for
        // their products.
        Json list = sortedBy(activeOnly(forAccount(categories)), {"displayName", "sortOrder"});
        for (Json& category : list)
            if (category.contains("Products")) category["Products"] = sortedBy(activeOnly(category["Products"]), {"displayName", "sortOrder"});
        rows = list;
    } else if (field == "Portions") {
        const std::optional<Json> product = eq(args, "productId");
        // Filtered by product alone, not by account. The name sorts first: the fixture's product
        // 11 answers Large (sortOrder 2) before Normal (sortOrder 1).
        rows = product ? sortedBy(ofProduct(portions, m_portionsByProduct, product), {"displayName", "sortOrder"}) : Json::array();
    } else if (field == "TagGroupMaps") {
        const std::optional<Json> product = eq(args, "productId");
        Json list = product ? ofProduct(tagGroupMaps, m_tagGroupMapsByProduct, product) : Json::array();
        // The order comes from the nested TagGroup, not from the link itself; a group without a
        // sortOrder counts as 0.
        std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
            return a.value("TagGroup", Json::object()).value("sortOrder", Json(0)) < b.value("TagGroup", Json::object()).value("sortOrder", Json(0));
        });
        for (Json& link : list)
            if (link.contains("TagGroup") && link["TagGroup"].contains("Tags"))
                link["TagGroup"]["Tags"] = sortedBy(link["TagGroup"]["Tags"], {"sortOrder"});
        rows = list;
    } else if (field == "KioskPaymentTypes") {
        const std::optional<Json> kiosk = eq(args, "kioskId");
        rows = kiosk ? filtered(kioskPaymentTypes, {{"kioskId", *kiosk}}) : Json::array();
    } else if (field == "Languages") {
        rows = languages;
    } else if (field == "MasterUsers") {
        const std::optional<Json> email = eq(args, "email");
        rows = email ? filtered(masterUsers, {{"email", *email}}) : Json::array();
    } else {
        return jsonReply(errors("field '" + field + "' not found in type: 'query_root'", "validation-failed"));
    }
    // The answer sits under the field's own name in "data", and the selection is applied last, so
    // the filters and sorts above can use keys the document did not select.
    return jsonReply(Json{{"data", Json{{field, project(rows, selection)}}}});
}

// Maps a productId to the positions of its rows, in list order, so that ofProduct() need not
// compare every row. No value means the list can't be indexed and has to be scanned.
std::optional<CloudDouble::ProductIndex> CloudDouble::indexOf(const Json& rows) {
    if (!rows.is_array()) return std::nullopt;
    ProductIndex index;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json& row = rows[i];
        if (!row.is_object()) return std::nullopt;
        const auto product = row.find("productId");
        // Skipping such a row changes no answer, because a scan for a product would drop it too.
        if (product == row.end()) continue;
        // Only whole numbers are keys; a list with any other id is scanned as before.
        if (!product->is_number_integer()) return std::nullopt;
        index.rows[product->get<qint64>()].push_back(i);
    }
    return index;
}

// Call this again after rows are added, removed or moved, or a productId changes, loadFixture()
// included, as old positions would pick wrong rows or run past the end. Other edits, such as a new
// price, show without it because the rows are read from the list itself.
void CloudDouble::indexByProduct() {
    m_portionsByProduct = indexOf(portions);
    m_tagGroupMapsByProduct = indexOf(tagGroupMaps);
}

Json CloudDouble::ofProduct(const Json& rows, const std::optional<ProductIndex>& index, const std::optional<Json>& product) const {
    // The product must hold a value, which both callers check first. An id that is not a whole
    // number can't be an index key, so it is compared row by row.
    if (!index || !product->is_number_integer()) return filtered(rows, {{"productId", *product}});
    Json out = Json::array();
    // An unknown product yields an empty position list and so an empty array, the same as a scan
    // would give.
    for (const std::size_t i : index->rows.value(product->get<qint64>())) out.push_back(rows[i]);
    return out;
}

HttpReply CloudDouble::enrol(const HttpRequest& request) {
    if (auto fault = faultReply(QStringLiteral("/kiosk"))) return *fault;
    // A fixed answer skips all the checks below and registers no kiosk, so heartbeats for that
    // serial number then match no row.
    if (enrolmentAnswer) return jsonReply(*enrolmentAnswer);
    const QString serial = QString::fromUtf8(request.header("serialnumber"));
    const QString email = QString::fromUtf8(request.header("username"));
    if (serial.isEmpty()) return jsonReply(Json{{"success", false}, {"message", "serialNumber is required"}}, 400);
    const Json owner = filtered(masterUsers, {{"email", email.toStdString()}});
    // Also the outcome when masterUsers is set to null, since a null Json counts as empty.
    if (owner.empty()) return jsonReply(Json{{"success", false}, {"message", "No account for this user"}}, 404);
    // Enrolling the same serial number again returns the stored kiosk with its first id and
    // account, and uses up no new id.
    if (!kiosks.contains(serial)) {
        Json kiosk = enrolmentTemplate;
        kiosk["id"] = m_nextKioskId++;
        kiosk["macAddress"] = serial.toStdString();
        kiosk["masterUserId"] = owner.front().at("id");
        kiosks.insert(serial, kiosk);
    }
    return jsonReply(Json{{"success", true}, {"message", "ok"}, {"entity", kiosks.value(serial)}});
}

HttpReply CloudDouble::media(const HttpRequest& request) {
    if (auto fault = faultReply(QStringLiteral("/media"))) return *fault;
    const QString rest = request.path.mid(QStringLiteral("/media/").size());
    const QString prefix = QString::number(accountId) + QLatin1Char('/');
    // Recorded with the account folder and before the lookup, so requests that end in 404 or a
    // file's fault are listed, while those hit by the "/media" fault are not.
    mediaRequests.append(rest);
    if (!rest.startsWith(prefix)) return HttpReply::text("not found", 404);
    // For "/media/<account>/menu/cheese.png" this leaves "menu/cheese.png", the key in mediaFiles;
    // its fault key is "/media/menu/cheese.png".
    const QString path = rest.mid(prefix.size());
    if (auto fault = faultReply(QStringLiteral("/media/") + path)) return *fault;
    if (!mediaFiles.contains(path)) return HttpReply::text("not found", 404);
    HttpReply reply;
    reply.body = mediaFiles.value(path);
    reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("image/png")));
    reply.noContentLength = mediaWithoutLength;
    return reply;
}

// Replaces the lists but leaves enrolled kiosks, faults, counters and recorded requests alone, and
// adds its pictures to those already in mediaFiles.
void CloudDouble::loadFixture() {
    masterUsers = Json::array({Json{{"id", accountId}, {"email", "owner@example.test"}, {"createdAt", "2024-01-01 10:00:00.000"},
                                    {"updatedAt", "2024-01-01 10:00:00.000"}}});
    settings = Json::array({Json{{"categoryPosition", 1}, {"createdAt", "2024-01-01"}, {"font", "Inter"}, {"id", 7},
                                 {"idleTimer", 3}, {"logo", "brand/logo.png"}, {"vatStatus", "Included"}, {"showVat", true},
                                 {"showVatDepartment", false}, {"masterUserId", accountId}, {"restaurantName", "Chez Test"},
                                 {"updatedAt", "2024-01-02"}, {"currencyPosition", 0}, {"currency", "EUR"}, {"sendReceipt", false},
                                 {"kioskOrderTagGroups", 2}}});
    themes = Json::array({Json{{"backgroundImage", "theme/back.png"}, {"backgroundColor", "112233"}, {"backgroundType", 1},
                               {"bannerHeight", 120}, {"id", 3}, {"masterUserId", accountId}, {"transparency", 40},
                               {"navigationPosition", 0}, {"navigationHeight", 80}, {"sliderBackgroundColor", "FFFFFF"},
                               {"sliderProductRowCount", 2}, {"sliderTextColor", "000000"}, {"textColor", "222222"},
                               {"titleHeight", 60}}});
    // velmoId is derived from the id, so product 11 has 1011; portions add 2000 and tags 3000,
    // which keeps the two kinds of id apart in a test that mixes them up.
    const auto product = [this](qint64 id, qint64 categoryId, const char* name, Json picture, qint64 sortOrder) {
        return Json{{"velmoName", name}, {"displayName", name}, {"categoryId", categoryId}, {"id", id}, {"displayPicture", picture},
                    {"desc", "<p>Good</p>"}, {"updatedAt", "2024-01-02"}, {"sortOrder", sortOrder}, {"velmoId", id + 1000},
                    {"masterUserId", accountId}, {"allergens", Json::array({"1", "7"})}, {"isActive", true}};
    };
    // Inactive, so a Categories answer must leave it out: Burgers comes back with Bun and
    // Cheeseburger.
    Json hidden = product(13, 1, "Hidden", "menu/hidden.png", 9);
    hidden["isActive"] = false;
    categories = Json::array(
        {Json{{"id", 1}, {"velmoName", "Burgers"}, {"displayName", "Burgers"}, {"groupCodeName", "B"}, {"sortOrder", 1},
              {"updatedAt", "2024-01-02"}, {"velmoId", 101}, {"parentId", nullptr}, {"masterUserId", accountId}, {"isActive", true},
              {"displayPicture", "menu/burgers.png"}, {"createdAt", "2024-01-01"}, {"vatDepartment", "Food"},
              {"Products", Json::array({product(11, 1, "Cheeseburger", "menu/cheese.png", 2), product(12, 1, "Bun", nullptr, 1), hidden})}},
         Json{{"id", 2}, {"velmoName", "Drinks"}, {"displayName", "Drinks"}, {"groupCodeName", "D"}, {"sortOrder", 2},
              {"updatedAt", "2024-01-02"}, {"velmoId", 102}, {"parentId", nullptr}, {"masterUserId", accountId}, {"isActive", true},
              {"displayPicture", "drinks/drinks.png"}, {"createdAt", "2024-01-01"}, {"vatDepartment", "Drinks"},
              {"Products", Json::array({product(21, 2, "Cola", "drinks/cola.png", 1)})}}});
    const auto portion = [this](qint64 id, qint64 productId, const char* name, Json price, qint64 sortOrder) {
        return Json{{"createdAt", "2024-01-01"}, {"displayName", name}, {"id", id}, {"masterUserId", accountId}, {"price", price},
                    {"productId", productId}, {"velmoId", id + 2000}, {"velmoName", name}, {"updatedAt", "2024-01-02"},
                    {"sortOrder", sortOrder}};
    };
    // Prices mix whole numbers and fractions on purpose of coverage: 12 goes out as a JSON integer
    // and 14.5 as a floating-point number.
    portions = Json::array({portion(111, 11, "Normal", 12, 1), portion(112, 11, "Large", 14.5, 2), portion(121, 12, "Normal", 1.2, 1),
                            portion(211, 21, "Can", 2.5, 1)});
    const auto tag = [](qint64 id, qint64 groupId, const char* name, Json picture, qint64 sortOrder) {
        return Json{{"id", id}, {"displayName", name}, {"color", "FF0000"}, {"createdAt", "2024-01-01"}, {"description", nullptr},
                    {"displayPicture", picture}, {"maxQuantity", 2}, {"price", 0.5}, {"rate", nullptr}, {"velmoId", id + 3000},
                    {"velmoName", name}, {"tagGroupId", groupId}, {"sortOrder", sortOrder}, {"updatedAt", "2024-01-02"}};
    };
    // The one link belongs to product 11, so products 12 and 21 answer an empty list. Its tags are
    // stored out of order and come back as Cheese, Bacon, Onion.
    tagGroupMaps = Json::array({Json{{"tagGroupId", 31}, {"id", 41}, {"productId", 11}, {"userRoleId", nullptr}, {"ticketTypeId", nullptr},
                                     {"updatedAt", "2024-01-02"}, {"terminalId", nullptr}, {"velmoId", 4041}, {"portionName", nullptr},
                                     {"groupCodeName", "Extras"}, {"departmentId", nullptr}, {"createdAt", "2024-01-01"}, {"categoryId", 1},
                                     {"TagGroup", Json{{"velmoName", "Extras"}, {"displayName", "Extras"}, {"id", 31}, {"showOpened", true},
                                                       {"sortOrder", 1}, {"velmoId", 5031}, {"min", 0}, {"tagPictures", true},
                                                       {"updatedAt", "2024-01-02"}, {"max", 3}, {"hidden", false}, {"createdAt", "2024-01-01"},
                                                       {"color", "00FF00"},
                                                       {"Tags", Json::array({tag(51, 31, "Bacon", "tags/bacon.png", 2),
                                                                             tag(52, 31, "Cheese", "tags/cheese.png", 1),
                                                                             tag(53, 31, "Onion", "", 3)})}}}}});
    // velmoId is a string in the payment types but a number in the menu rows. Cash has null
    // customData, while Card carries the terminal's address and port as strings.
    paymentTypes = Json::array({Json{{"name", "Cash"}, {"velmoId", "7001"}, {"typeId", 0}, {"displayName", "Cash"}, {"customData", nullptr},
                                     {"createdAt", "2024-01-01"}, {"masterUserId", accountId}, {"updatedAt", "2024-01-02"}, {"paymentType", 1}},
                                Json{{"name", "Card"}, {"velmoId", "7002"}, {"typeId", 1}, {"displayName", "Card"},
                                     {"customData", Json{{"TerminalIP", "127.0.0.1"}, {"TerminalPORT", "4100"}}}, {"createdAt", "2024-01-01"},
                                     {"masterUserId", accountId}, {"updatedAt", "2024-01-02"}, {"paymentType", 2}}});
    // Returned for kioskId 500 and no other. Unlike the account's Card row, its customData names
    // no port.
    kioskPaymentTypes = Json::array({Json{{"id", 61}, {"kioskId", 500}, {"typeId", 1}, {"name", "Card"}, {"velmoId", "7002"},
                                          {"displayName", "Card"}, {"customData", Json{{"TerminalIP", "127.0.0.1"}}}, {"languageData", nullptr}}});
    // A query for kioskTablet 0 gets ads 71 and 72, which differ in section; one for kioskTablet 1
    // gets 73 alone.
    ads = Json::array({Json{{"createdAt", "2024-01-01"}, {"filename", "ads/summer.png"}, {"id", 71}, {"kioskTablet", 0},
                            {"masterUserId", accountId}, {"section", 0}},
                       Json{{"createdAt", "2024-01-01"}, {"filename", "ads/banner.png"}, {"id", 72}, {"kioskTablet", 0},
                            {"masterUserId", accountId}, {"section", 1}},
                       Json{{"createdAt", "2024-01-01"}, {"filename", "ads/tablet.png"}, {"id", 73}, {"kioskTablet", 1},
                            {"masterUserId", accountId}, {"section", 0}}});
    languages = Json::array({Json{{"id", 1}, {"languagecode", "en"}, {"languageflag", "gb.png"}, {"name", "English"}},
                             Json{{"id", 2}, {"languagecode", "nl"}, {"languageflag", "nl.png"}, {"name", "Nederlands"}}});
    // The strings value is JSON text inside a string, so a reader has to parse it a second time.
    // The English row has no "pay", which gives a case of a missing translation.
    customerLanguages = Json::array(
        {Json{{"id", 81}, {"languageId", 2}, {"masterUserId", accountId}, {"strings", R"({"dineIn":"Hier opeten","pay":"Betalen"})"},
              {"Language", Json{{"id", 2}, {"languagecode", "nl"}, {"languageflag", "nl.png"}}}},
         Json{{"id", 82}, {"languageId", 1}, {"masterUserId", accountId}, {"strings", R"({"dineIn":"Eat here"})"},
              {"Language", Json{{"id", 1}, {"languagecode", "en"}, {"languageflag", "gb.png"}}}}});
    // Paths left out here, such as "ads/tablet.png", answer 404 although a row names them.
    for (const char* path : {"brand/logo.png", "theme/back.png", "menu/burgers.png", "menu/cheese.png", "drinks/drinks.png",
                             "drinks/cola.png", "tags/bacon.png", "tags/cheese.png", "ads/summer.png", "ads/banner.png"})
        mediaFiles.insert(QString::fromLatin1(path), pictureOf(QString::fromLatin1(path)));
}

QByteArray CloudDouble::pictureOf(const QString& path) {
    // A small PNG whose colour comes from the path, so that every path has bytes of its own.
    QImage image(4, 4, QImage::Format_RGB32);
    // The mask keeps the low 24 bits, one byte each for red, green and blue: a hash ending in
    // 112233 (hex) gives red 11, green 22, blue 33.
    image.fill(QColor::fromRgb(qHash(path) & 0xFFFFFF));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file extension to take it from.
    image.save(&buffer, "PNG");
    return bytes;
}
