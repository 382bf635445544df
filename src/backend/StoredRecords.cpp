#include "backend/StoredRecords.h"

namespace {
std::unique_ptr<StoredRecords>& slot() {
    static std::unique_ptr<StoredRecords> records;
    return records;
}
}  // namespace

StoredRecords& StoredRecords::current() {
    if (!slot()) slot() = std::make_unique<InMemoryStoredRecords>();
    return *slot();
}

void StoredRecords::install(std::unique_ptr<StoredRecords> records) { slot() = std::move(records); }

QCoro::Task<std::optional<QString>> StoredRecords::accessToken() { return current().storedAccessToken(); }

QCoro::Task<void> InMemoryStoredRecords::storeToken(Json tokenAnswer) {
    token = JsonRead::text(tokenAnswer, "access_token");
    ++stores;
    co_return;
}
