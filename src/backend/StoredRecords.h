#pragma once

#include "models/TerminalModel.h"
#include "models/TokenModel.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// The secure records the message-server services read and write: the stored connection
// ("terminalModel") and the token ("tokenModel"), both through the typed records of GVariables::secureStorage().
namespace StoredRecords {

QCoro::Task<std::optional<TerminalModel>> terminal();
QCoro::Task<std::optional<TokenModel>> token();
// The stored access token; none when no token (or one without an access token) is stored.
QCoro::Task<std::optional<QString>> accessToken();
// Replaces the stored token.
QCoro::Task<void> storeToken(TokenModel token);

}  // namespace StoredRecords
