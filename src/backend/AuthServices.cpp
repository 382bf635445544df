/*
 * Obtains access tokens, keeps the latest one, and finds the account behind a license e-mail.
 * getToken() and reloadToken() share requestToken(); a token that grants access is held in memory
 * first and then stored, and accessToken() prefers the one in memory. getLicenseEmail() asks the
 * point of sale for the e-mail, which getMasterUser() takes to look up or create the account and
 * store its id. Successful token, e-mail and look-up answers are logged, token exchanges without
 * their secrets.
 */
#include "backend/AuthServices.h"

#include "core/Detached.h"
#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/LogService.h"
#include "core/SPService.h"
#include "models/MasterUserModel.h"
#include "models/RecordRead.h"
#include "backend/ApiService.h"
#include "backend/RequestConstants.h"
#include "backend/RequestTimeout.h"
#include "backend/StoredRecords.h"
#include "state/LanguageProvider.h"

namespace {

QCoro::Task<void> log(LogModel event) { co_await GVariables::logService().sendLog(std::move(event)); }

}  // namespace

// The text is fetched when a time-out happens, so it follows the language chosen at that moment.
AuthServices::AuthServices() : timedOutText([] { return GVariables::languageProvider().currentLanguage().timedOut; }) {}

// Works on its own copy, so the request and the answer themselves keep the values. Anything but an
// object comes back unchanged.
Json AuthServices::withoutSecrets(Json object) {
    if (!object.is_object()) return object;
    for (const char* key : {"password", "access_token", "refresh_token"}) object.erase(key);
    return object;
}

namespace {

// An empty token counts as none.
bool grantsAccess(const TokenModel& token) { return token.accessToken && !token.accessToken->isEmpty(); }

}  // namespace

// A token that grants nothing is still returned, but the one in memory and the stored one stay as
// they were. The store is awaited, so a failure to save reaches the caller.
QCoro::Task<TokenModel> AuthServices::getToken(const QString& applicationName, const QString& password, int port,
                                         const QString& serverAddress, const QString& userName) {
    TokenModel token = co_await requestToken(QStringLiteral("Get Token"), applicationName, password, port, serverAddress, userName);
    if (grantsAccess(token)) {
        granted(token);
        co_await StoredRecords::storeToken(token);
    }
    co_return token;
}

// Called before the store begins, so requests carry the new token while it is still being saved.
void AuthServices::granted(const TokenModel& token) { m_grantedAccessToken = token.accessToken; }

QCoro::Task<std::optional<QString>> AuthServices::accessToken() {
    if (m_grantedAccessToken) {
        // A copy: g++ 12 moves from a member named in co_return.
        const std::optional<QString> token = m_grantedAccessToken;
        co_return token;
    }
    co_return co_await StoredRecords::accessToken();
}

// None means no terminal is stored and nothing was asked; a refused or failed request shows up as
// an exception instead.
QCoro::Task<std::optional<TokenModel>> AuthServices::reloadToken() {
    const std::optional<TerminalModel> terminal = co_await StoredRecords::terminal();
    if (!terminal) co_return std::nullopt;
    TokenModel token = co_await requestToken(QStringLiteral("Get Token Reload"), terminal->applicationName, terminal->password,
                                             int(terminal->messagePort.value_or(0)), terminal->messageServer, terminal->userName);
    if (grantsAccess(token)) {
        granted(token);
        // Saved in the background: the caller need not wait, because accessToken() already answers
        // from memory.
        detached(StoredRecords::storeToken(token), QStringLiteral("Store Token"));
    }
    co_return token;
}

// The strings are taken by value so that they live in the coroutine's frame across its waits,
// whatever happens to the caller's.
QCoro::Task<TokenModel> AuthServices::requestToken(QString stage, QString applicationName, QString password, int port,
                                             QString serverAddress, QString userName) {
    const RequestModel model =
        GVariables::requestConstants().getTokenRequest(applicationName, password, port, serverAddress, userName);
    Json answer;
    co_await loggedOnFailure(stage, [&]() -> QCoro::Task<void> {
        // Translated inside loggedOnFailure, so the log gets the same text as the user. Callers
        // see an AppError here, not a RequestTimeout; other failures pass unchanged.
        try {
            answer = co_await GVariables::apiService().request(model, tokenTimeOut);
        } catch (const RequestTimeout&) {
            // The error dialog drops everything up to the first colon and shows the message.
            throw AppError(QStringLiteral("TimeoutException: ") + timedOutText());
        }
    });
    // Reached only when the request succeeded; failures were logged above.
    LogModel event;
    event.stage = stage;
    event.request = withoutSecrets(model.body.value_or(Json::object()));
    event.response = JsonRead::dump(withoutSecrets(answer));
    co_await log(std::move(event));

    co_return TokenModel::fromJson(answer);
}

QCoro::Task<std::optional<QString>> AuthServices::getLicenseEmail(int port, const QString& serverAddress) {
    const RequestModel model = GVariables::requestConstants().getLicenseEmailRequest(port, serverAddress);
    const QString stage = QStringLiteral("Get License Email");
    const Json answer = co_await loggedOnFailure(stage, GVariables::apiService().request(model));
    // request() accepts a 200 answer without "success" even if it lists errors, so they have to be
    // looked for here.
    auto errors = answer.find("errors");
    if (errors != answer.end() && !errors->is_null()) {
        // The point of sale rejected the query: its errors go to the caller unlogged.
        const Json value = *errors;
        throw AppError(value, value.is_string() ? QString::fromStdString(value.get<std::string>()) : JsonRead::dump(value));
    }
    LogModel event;
    event.stage = stage;
    event.request = model.body.value_or(Json::object());
    event.response = JsonRead::dump(answer);
    co_await log(std::move(event));
    // A second guard under the same stage, so that an accepted answer lacking the setting is
    // logged too.
    co_return co_await loggedOnFailure(stage, [&answer] {
        const std::optional<Json> data = JsonRead::object(answer, "data");
        const std::optional<Json> setting = data ? JsonRead::object(*data, "getGlobalSetting") : std::nullopt;
        if (!setting) throw AppError(QStringLiteral("The answer holds no global setting \"UserName\""));
        return JsonRead::text(*setting, "value");
    });
}

namespace {

// GraphQL errors come back as an answer without data: they fail with their own text.
void throwOnErrors(const Json& answer) {
    // A null "errors" means no error. Otherwise the value itself travels in the exception, with a
    // string shown without its JSON quotes.
    const auto errors = answer.find("errors");
    if (errors == answer.end() || errors->is_null()) return;
    const Json value = *errors;
    throw AppError(value, value.is_string() ? QString::fromStdString(value.get<std::string>()) : JsonRead::dump(value));
}

// Expects at least one row, which both callers check, and uses the first. The rows are held by
// reference, so the caller must keep them until this has finished.
QCoro::Task<void> storeMasterUserId(const Json& rows) {
    const MasterUserModel row = MasterUserModel::fromJson(JsonRead::requireObject(rows.front(), "MasterUsers"));
    if (!co_await GVariables::spService().setMasterUserId(row.id))
        throw AppError(QStringLiteral("The account id could not be stored"));
}

}  // namespace

// The account id goes to SPService, not to the caller: the returned value is 0 whenever nothing
// throws.
QCoro::Task<std::optional<qint64>> AuthServices::getMasterUser(QString licenseEmail) {
    const QString stage = QStringLiteral("Get Master User");
    co_await loggedOnFailure(stage, [&]() -> QCoro::Task<void> {
        const RequestConstants& requests = GVariables::requestConstants();
        const RequestModel lookUp = requests.queries.getMasterUsers(licenseEmail);
        const Json found = co_await GVariables::apiService().request(lookUp);
        LogModel event;
        event.stage = stage;
        event.request = lookUp.body.value_or(Json::object());
        event.response = JsonRead::dump(found);
        // Logged before the errors are checked, so a rejected look-up is on record as well.
        co_await log(std::move(event));
        // Must come before the rows are counted: an answer with errors and no data would otherwise
        // look like an unknown account and lead to an insert.
        throwOnErrors(found);
        const Json rows = JsonRead::array(RecordRead::dataOf(found), "MasterUsers").value_or(Json::array());
        if (!rows.empty()) {
            co_await storeMasterUserId(rows);
        } else {
            const Json inserted = co_await GVariables::apiService().request(requests.mutations.masterUserInsert(licenseEmail));
            // The insert can be rejected in the same way, so its answer gets the same check before
            // its rows are read.
            throwOnErrors(inserted);
            const std::optional<Json> result = JsonRead::object(RecordRead::dataOf(inserted), "insert_MasterUsers");
            if (!result) throw AppError(QStringLiteral("The account insert answered without its rows"));
            const Json returning = JsonRead::array(*result, "returning").value_or(Json::array());
            if (!returning.empty()) co_await storeMasterUserId(returning);
        }
    });
    co_return 0;
}
