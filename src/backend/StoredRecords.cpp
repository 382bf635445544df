#include "backend/StoredRecords.h"

#include "app/GVariables.h"
#include "app/SecureStorage.h"

namespace StoredRecords {

QCoro::Task<std::optional<TerminalModel>> terminal() {
    const std::optional<Json> stored = co_await GVariables::secureStorage().readObject(SecureStorage::terminalModelKey);
    if (!stored) co_return std::nullopt;
    co_return TerminalModel::fromJson(*stored);
}

QCoro::Task<std::optional<TokenModel>> token() {
    const std::optional<Json> stored = co_await GVariables::secureStorage().readObject(SecureStorage::tokenModelKey);
    if (!stored) co_return std::nullopt;
    co_return TokenModel::fromJson(*stored);
}

QCoro::Task<std::optional<QString>> accessToken() {
    const std::optional<TokenModel> stored = co_await token();
    if (!stored || !stored->accessToken || stored->accessToken->isEmpty()) co_return std::nullopt;
    co_return stored->accessToken;
}

QCoro::Task<void> storeToken(TokenModel token) {
    co_await GVariables::secureStorage().writeObject(SecureStorage::tokenModelKey, token.toJson());
}

}  // namespace StoredRecords
