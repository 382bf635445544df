/*
 * Builds descriptions of four requests and sends none of them; ApiService carries them out. Three
 * go to the message server, whose scheme, host and port come from the caller's arguments, while
 * the kiosk enrolment leaves host and port unset and so falls under the cloud base address.
 */
#include "backend/RequestConstants.h"

#include "util/GraphqlText.h"
#include "util/Utf8Text.h"

RequestModel RequestConstants::getTokenRequest(const QString& applicationName, const QString& password, int port,
                                               const QString& serverAddress, const QString& userName) const {
    RequestModel model;
    model.path = QStringLiteral("Token");
    model.requestName = QStringLiteral("Get Token Request");
    model.method = RequestMethod::Post;
    model.scheme = QStringLiteral("http");
    model.host = serverAddress;
    model.port = port;
    // Must agree with the content type below: this flag turns the JSON fields into form fields,
    // and the header announces them as such.
    model.rawBody = true;
    model.body = Json{{"grant_type", "password"},
                      {"username", Utf8Text::string(userName)},
                      {"password", Utf8Text::string(password)},
                      {"client_id", Utf8Text::string(applicationName)}};
    model.headers = RequestHeaders{{QStringLiteral("Content-type"), QStringLiteral("application/x-www-form-urlencoded")}};
    return model;
}

RequestModel RequestConstants::getLicenseEmailRequest(int port, const QString& serverAddress) const {
    RequestModel model;
    model.path = QStringLiteral("api/graphql");
    model.requestName = QStringLiteral("Get License Email Request");
    model.method = RequestMethod::Post;
    model.scheme = QStringLiteral("http");
    model.host = serverAddress;
    model.port = port;
    // The token has to be obtained and stored beforehand for this query to carry one.
    model.useToken = true;
    model.headers = RequestHeaders{{QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=utf-8")}};
    // The template has no quotation marks around %1, so the quotes of the GraphQL string have to
    // come from GraphqlText::string.
    const QString document = QStringLiteral("{getGlobalSetting(name:%1){value}}").arg(GraphqlText::string(QStringLiteral("UserName")));
    model.body = Json{{"query", Utf8Text::string(document)}};
    return model;
}

RequestModel RequestConstants::addKioskRequest(const QString& licenseEmail, const QString& deviceNumber) const {
    RequestModel model;
    model.path = QStringLiteral("kiosk");
    model.requestName = QStringLiteral("Add Kiosk Request");
    model.method = RequestMethod::Post;
    // Both parameters are plain strings, so swapped arguments would still compile and send the
    // e-mail as the serial number.
    model.headers = RequestHeaders{{QStringLiteral("serialNumber"), deviceNumber}, {QStringLiteral("userName"), licenseEmail}};
    return model;
}

RequestModel RequestConstants::getEndOfDayInfo(const QString& deviceNumber, int port, const QString& serverAddress) const {
    RequestModel model;
    model.path = QStringLiteral("api/helper");
    model.requestName = QStringLiteral("Get Wp");
    model.method = RequestMethod::Post;
    model.scheme = QStringLiteral("http");
    model.host = serverAddress;
    model.port = port;
    model.rawBody = true;
    model.body = Json{{"query", "wp"}, {"serial", Utf8Text::string(deviceNumber)}};
    model.headers = RequestHeaders{{QStringLiteral("Content-type"), QStringLiteral("application/x-www-form-urlencoded")}};
    model.useToken = false;
    // A failure in list mode quotes requestName, so "Get Wp" turns up in that text.
    model.listMode = true;
    return model;
}
