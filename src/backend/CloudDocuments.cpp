// The cloud's GraphQL documents: the catalogue queries and the account row. Queries use the
// shorthand form (one root field in braces); numbers are integer literals and every text is
// an escaped string literal.
#include "core/GVariables.h"
#include "core/SPService.h"
#include "util/CloudDateText.h"
#include "util/GraphqlText.h"
#include "backend/Mutations.h"
#include "backend/Queries.h"
#include "util/Utf8Text.h"

namespace {

RequestModel cloudRequest(const QString& document, const QString& requestName) {
    return Mutations()._graphqlBaseRequestModel(Json{{"query", Utf8Text::string(document)}}, requestName);
}

// Read anew for each query built, so a request made after the account changes carries the new id.
// The number goes into the document as a bare integer literal, without quotes.
QString accountId() { return GraphqlText::integer(GVariables::spService().getMasterUserId()); }

}  // namespace

// The doubled braces belong to the GraphQL text; arg() replaces only the %1 marker and leaves them
// alone. The field names are the keys of each returned row, so a field dropped here is missing for
// whoever reads the answer.
RequestModel Queries::getSettings() const {
    return cloudRequest(QStringLiteral("{Settings(where: {masterUserId: {_eq: %1}}) { categoryPosition createdAt font id idleTimer "
                                       "logo vatStatus showVat showVatDepartment masterUserId restaurantName updatedAt "
                                       "currencyPosition currency sendReceipt kioskOrderTagGroups}}")
                            .arg(accountId()),
                        QStringLiteral("Get Settings"));
}

// Filtered by the account, not by a kiosk: kiosks of the same account ask for the same theme row.
RequestModel Queries::getKioskThemeSettings() const {
    return cloudRequest(QStringLiteral("{KioskTheme(where: {masterUserId: {_eq: %1}}) { backgroundImage backgroundColor "
                                       "backgroundType bannerHeight id masterUserId transparency navigationPosition "
                                       "navigationHeight sliderBackgroundColor sliderProductRowCount sliderTextColor textColor "
                                       "titleHeight}}")
                            .arg(accountId()),
                        QStringLiteral("Get Kiosk Theme Settings"));
}

// Sorted by displayName first, and sortOrder decides only between equal names: "Cola" with
// sortOrder 9 comes before "Water" with sortOrder 1. The inner where filters the nested Products
// list alone, so an active category whose products are all inactive still comes back, with an
// empty list.
RequestModel Queries::getCategoriesProducts() const {
    return cloudRequest(
        QStringLiteral("{Categories(where: {masterUserId: {_eq: %1}, isActive: {_eq: true}}, order_by: {displayName: asc, "
                       "sortOrder: asc}) { id velmoName displayName groupCodeName sortOrder updatedAt velmoId parentId "
                       "masterUserId isActive displayPicture createdAt vatDepartment Products(order_by: {displayName: asc, "
                       "sortOrder: asc}, where: {isActive: {_eq: true}}) { velmoName displayName categoryId id displayPicture "
                       "desc updatedAt sortOrder velmoId masterUserId allergens isActive}}}")
            .arg(accountId()),
        QStringLiteral("Get Categoires Products"));
}

// Starts from the maps of one product and follows each to its group and the group's tags, so one
// request brings all three levels. The maps are ordered by their group's sortOrder and the tags
// inside a group by their own; names play no part in either order, unlike in the category query.
RequestModel Queries::getProductTagGroups(std::optional<qint64> productId) const {
    return cloudRequest(
        QStringLiteral("{TagGroupMaps(where: {productId: {_eq: %1}}, order_by: {TagGroup: {sortOrder: asc}}) { tagGroupId id "
                       "productId userRoleId ticketTypeId updatedAt terminalId velmoId portionName groupCodeName departmentId "
                       "createdAt categoryId TagGroup { velmoName displayName id showOpened sortOrder velmoId min tagPictures "
                       "updatedAt max hidden createdAt color Tags(order_by: {sortOrder: asc}) { id displayName color createdAt "
                       "description displayPicture maxQuantity price rate velmoId velmoName tagGroupId sortOrder updatedAt}}}}")
            .arg(GraphqlText::integer(productId)),
        QStringLiteral("Get Ordertag Groups"));
}

// The filter is the product alone, without the account id. As with categories, displayName leads
// the order and sortOrder only settles ties.
RequestModel Queries::getPortions(std::optional<qint64> productId) const {
    return cloudRequest(QStringLiteral("{Portions(where: {productId: {_eq: %1}}, order_by: {displayName: asc, sortOrder: asc}) { "
                                       "createdAt displayName id masterUserId price productId velmoId velmoName updatedAt "
                                       "sortOrder}}")
                            .arg(GraphqlText::integer(productId)),
                        QStringLiteral("Get Portions"));
}

// The payment types of the whole account; the ones of a single kiosk come from
// getKioskPaymentTypes, which reads another table.
RequestModel Queries::getPaymentTypes() const {
    return cloudRequest(QStringLiteral("{PaymentTypes(where: {masterUserId: {_eq: %1}}) { name velmoId typeId displayName "
                                       "customData createdAt masterUserId updatedAt paymentType}}")
                            .arg(accountId()),
                        QStringLiteral("Get Payment Types"));
}

RequestModel Queries::getKioskPaymentTypes(std::optional<qint64> kioskId) const {
    // Made once because it is used twice, in the filter and at the end of the request name: kiosk
    // 7 filters on {_eq: 7} and its request name ends in "kiosk id 7".
    const QString id = GraphqlText::integer(kioskId);
    return cloudRequest(QStringLiteral("{KioskPaymentTypes(where: {kioskId: {_eq: %1}}) { id kioskId typeId name velmoId "
                                       "displayName customData languageData}}")
                            .arg(id),
                        QStringLiteral("get Kiosk Payment Types With kiosk id ") + id);
}

// Both conditions must hold for a row: kioskTablet is fixed at 0 in the text and only the account
// id is filled in.
RequestModel Queries::getHomeAds() const {
    return cloudRequest(QStringLiteral("{Ads(where: {kioskTablet: {_eq: 0}, masterUserId: {_eq: %1}}) { createdAt filename id "
                                       "kioskTablet masterUserId section}}")
                            .arg(accountId()),
                        QStringLiteral("Get Home Ads"));
}

// The nested Language object brings each row's language code and flag along with the account's
// strings, so they need no second request by languageId.
RequestModel Queries::getCustomerLanguages() const {
    return cloudRequest(QStringLiteral("{CustomerLanguages(where: {masterUserId: {_eq: %1}}) { id languageId masterUserId strings "
                                       "Language { id languagecode languageflag}}}")
                            .arg(accountId()),
                        QStringLiteral("Get Customer Languages"));
}

// No filter and no marker to fill: the document is the same for every account.
RequestModel Queries::getAllLanguages() const {
    return cloudRequest(QStringLiteral("{Languages { id languagecode languageflag name}}"), QStringLiteral("Get All Languages"));
}

// The marker stands without quotes because GraphqlText::string supplies the quoted and escaped
// literal; quotes added here would break the document. The filter is the e-mail, not the account
// id, since this lookup is how the account is found.
RequestModel Queries::getMasterUsers(const std::optional<QString>& email) const {
    return cloudRequest(QStringLiteral("{MasterUsers(where: {email: {_eq: %1}}) { email id updatedAt createdAt}}")
                            .arg(GraphqlText::string(email)),
                        QStringLiteral("Get Master Users"));
}

RequestModel Mutations::masterUserInsert(const std::optional<QString>& email) const {
    // The time is taken once and used for both dates, so a new row has equal createdAt and
    // updatedAt. A clock that is set replaces the system's.
    const QString now = GraphqlText::string(CloudDateText::of(clock ? clock() : std::chrono::system_clock::now()));
    // Both values go in through one arg() call, which fills the markers in a single pass, so a
    // "%1" inside the e-mail stays as typed. The returning part hands back the new row's id, which
    // saves a second query for it.
    const QString document =
        QStringLiteral("mutation {insert_MasterUsers(objects: {createdAt: %1, updatedAt: %1, email: %2}) { returning { id email}}}")
            .arg(now, GraphqlText::string(email));
    return _graphqlBaseRequestModel(Json{{"query", Utf8Text::string(document)}}, QStringLiteral("Master User Insert"));
}
