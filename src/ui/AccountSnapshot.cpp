/*
 * Remembers two secure-storage records and two preferences, and can write them back later. take()
 * reads the four values; restore() passes each to the putBack overload for its store. A value that
 * was absent is remembered as absent, so restoring it removes whatever was stored since.
 */
#include "ui/AccountSnapshot.h"

#include "core/GVariables.h"
#include "core/SPService.h"
#include "core/SecureStorage.h"
#include "util/AppError.h"

namespace {

// Key and text are taken by value, so the coroutine owns its copies while it is suspended.
QCoro::Task<void> putBack(QString key, std::optional<QString> text) {
    SecureStorage& secure = GVariables::secureStorage();
    if (text)
        co_await secure.write(key, *text);
    else
        co_await secure.remove(key);
}

// An invalid value stands for a missing preference. The store reports failure by its result, which
// becomes an exception here so that restore() can collect it.
void putBack(const QString& key, const QVariant& value) {
    SPService& preferences = GVariables::spService();
    const bool done = value.isValid() ? preferences.setValue(key, value) : preferences.remove(key);
    if (!done) throw AppError(QStringLiteral("The preference \"%1\" could not be restored").arg(key));
}

}  // namespace

QCoro::Task<AccountSnapshot> AccountSnapshot::take() {
    SecureStorage& secure = GVariables::secureStorage();
    SPService& preferences = GVariables::spService();
    AccountSnapshot snapshot;
    snapshot.m_terminalModel = co_await secure.read(SecureStorage::terminalModelKey);
    snapshot.m_tokenModel = co_await secure.read(SecureStorage::tokenModelKey);
    snapshot.m_licenseEmail = preferences.value(SPService::licenseEmailKey);
    snapshot.m_masterUserId = preferences.value(SPService::masterUserIdKey);
    co_return snapshot;
}

QCoro::Task<void> AccountSnapshot::restore() const {
    std::exception_ptr failure;
    // Serves the two preference steps only: a plain lambda cannot co_await, so the secure-storage
    // steps have their own try blocks.
    const auto attempt = [&failure](auto&& step) {
        try {
            step();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    };
    try {
        co_await putBack(SecureStorage::terminalModelKey, m_terminalModel);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await putBack(SecureStorage::tokenModelKey, m_tokenModel);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    attempt([this] { putBack(SPService::licenseEmailKey, m_licenseEmail); });
    attempt([this] { putBack(SPService::masterUserIdKey, m_masterUserId); });
    // Thrown only after all four attempts; if the first and third fail, the caller gets the first
    // failure.
    if (failure) std::rethrow_exception(failure);
}
