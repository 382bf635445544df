/*
 * Reads and writes the terminal and token records through the shared secure storage, which is
 * looked up on each call.
 */
#include "backend/StoredRecords.h"

#include "core/GVariables.h"
#include "core/SecureStorage.h"

namespace StoredRecords {

QCoro::Task<std::optional<TerminalModel>> terminal() { co_return co_await GVariables::secureStorage().getTerminalModel(); }

QCoro::Task<std::optional<TokenModel>> token() { co_return co_await GVariables::secureStorage().getToken(); }

QCoro::Task<std::optional<QString>> accessToken() {
    const std::optional<TokenModel> stored = co_await token();
    // An empty access token counts as none, so a caller that gets a value holds non-empty text.
    if (!stored || !stored->accessToken || stored->accessToken->isEmpty()) co_return std::nullopt;
    co_return stored->accessToken;
}

QCoro::Task<void> storeToken(TokenModel token) { co_await GVariables::secureStorage().setToken(std::move(token)); }

}  // namespace StoredRecords
