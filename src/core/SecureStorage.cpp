/*
 * Keeps text records in the system keyring, one asynchronous job per operation, behind a copy of
 * the known texts held in memory. Reads, writes and deletes take a share of that state, run their
 * job through runJob() and then use a per-key counter to decide whether their outcome may still be
 * remembered. The object functions add JSON on top, the model getters and setters convert to and
 * from that JSON, and clear() deletes key by key.
 */
#include "core/SecureStorage.h"

#include "models/DeviceInfoModel.h"
#include "models/TerminalModel.h"
#include "models/TokenModel.h"
#include "util/AppError.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace {

// Runs a prepared job to its end. When the job outlives the time-out it is left to delete
// itself once the keyring answers, so nothing is freed under a running job.
QCoro::Task<void> runJob(std::unique_ptr<QKeychain::Job>& job, std::chrono::milliseconds timeout, const QString& what) {
    // The callers read the error and the text after the job has finished, so it must not delete
    // itself at that point. Without the insecure fallback a missing keyring gives an error instead
    // of a plain-text store.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    // The wait is set up before the job starts, so a finish that comes at once is not missed.
    auto finished = qCoro(job.get(), &QKeychain::Job::finished, timeout);
    job->start();
    const auto result = co_await std::move(finished);
    if (!result) {
        // Ownership passes to the job itself and the caller's pointer becomes null; the throw
        // keeps the caller from touching it afterwards.
        job->setAutoDelete(true);
        job.release();
        throw AppError(QStringLiteral("The keyring did not answer in time (%1)").arg(what));
    }
}

QString jobFailure(const QKeychain::Job& job, const QString& what) {
    return QStringLiteral("The keyring failed (%1): %2").arg(what, job.errorString());
}

}  // namespace

SecureStorage::SecureStorage(QString service) : m_service(std::move(service)) {}
SecureStorage::~SecureStorage() = default;

QString SecureStorage::defaultService() {
    return QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName();
}

const QStringList& SecureStorage::keys() {
    static const QStringList list{terminalModelKey, tokenModelKey, deviceInfoKey, settingsJsonKey, settingsPasswordKey};
    return list;
}

QCoro::Task<std::optional<QString>> SecureStorage::read(QString key) {
    // The local share keeps the state alive should the store be destroyed while this coroutine
    // waits; after the wait no member is used.
    const std::shared_ptr<Known> known = m_known;
    // A remembered absence is a hit too: an entry holding none is returned without asking the
    // keyring.
    if (const auto found = known->texts.constFind(key); found != known->texts.cend()) co_return *found;
    const quint64 changes = known->changes.value(key);
    const QString what = QStringLiteral("reading \"%1\"").arg(key);
    std::unique_ptr<QKeychain::Job> job = std::make_unique<QKeychain::ReadPasswordJob>(m_service);
    job->setKey(key);
    co_await runJob(job, jobTimeout, what);
    std::optional<QString> text;
    if (job->error() == QKeychain::NoError) text = static_cast<QKeychain::ReadPasswordJob&>(*job).textData();
    else if (job->error() != QKeychain::EntryNotFound) throw AppError(jobFailure(*job, what));
    // If a write starts during the read, the counter goes from, say, 0 to 1; the text read is
    // still returned but not remembered over the newer one.
    if (known->changes.value(key) == changes) known->texts.insert(key, text);
    co_return text;
}

QCoro::Task<void> SecureStorage::write(QString key, QString text) {
    const std::shared_ptr<Known> known = m_known;
    // What is being written is what reads get from now on, while the keyring files it; should
    // it fail, what the keyring holds is not known until it is read again.
    const quint64 changes = ++known->changes[key];
    known->texts.insert(key, text);
    // Runs when a failure or time-out leaves by exception. If write 1 fails after write 2 has
    // started, the counter is 2, so the text of write 2 stays remembered.
    auto unknownUnlessFiled = qScopeGuard([known, key, changes] {
        if (known->changes.value(key) == changes) known->texts.remove(key);
    });
    const QString what = QStringLiteral("writing \"%1\"").arg(key);
    auto writeJob = std::make_unique<QKeychain::WritePasswordJob>(m_service);
    writeJob->setKey(key);
    writeJob->setTextData(std::move(text));
    std::unique_ptr<QKeychain::Job> job = std::move(writeJob);
    co_await runJob(job, jobTimeout, what);
    if (job->error() != QKeychain::NoError) throw AppError(jobFailure(*job, what));
    unknownUnlessFiled.dismiss();
}

QCoro::Task<void> SecureStorage::remove(QString key) {
    const std::shared_ptr<Known> known = m_known;
    // Forgotten before the job starts, so a failed delete leaves the next read to ask the keyring.
    known->texts.remove(key);
    const quint64 changes = ++known->changes[key];
    const QString what = QStringLiteral("deleting \"%1\"").arg(key);
    std::unique_ptr<QKeychain::Job> job = std::make_unique<QKeychain::DeletePasswordJob>(m_service);
    job->setKey(key);
    co_await runJob(job, jobTimeout, what);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) throw AppError(jobFailure(*job, what));
    // The absence is remembered only if no later write or delete of this key has started
    // meanwhile.
    if (known->changes.value(key) == changes) known->texts.insert(key, std::nullopt);
}

QCoro::Task<std::optional<Json>> SecureStorage::readObject(QString key) {
    const std::optional<QString> text = co_await read(key);
    if (!text) co_return std::nullopt;
    Json value = JsonRead::parse(*text);
    if (!value.is_object())
        throw AppError(QStringLiteral("The secure record \"%1\" is %2, expected an object").arg(key, QLatin1String(value.type_name())));
    co_return value;
}

QCoro::Task<void> SecureStorage::writeObject(QString key, Json object) {
    // Checked before write(), which would let reads see the text at once.
    JsonRead::requireObject(object, "A secure record");
    co_await write(key, JsonRead::dump(object));
}

QCoro::Task<std::optional<TerminalModel>> SecureStorage::getTerminalModel() {
    const std::optional<Json> json = co_await readObject(terminalModelKey);
    if (!json) co_return std::nullopt;
    co_return TerminalModel::fromJson(*json);
}

QCoro::Task<void> SecureStorage::setTerminalModel(TerminalModel model) { co_await writeObject(terminalModelKey, model.toJson()); }

QCoro::Task<std::optional<TokenModel>> SecureStorage::getToken() {
    const std::optional<Json> json = co_await readObject(tokenModelKey);
    if (!json) co_return std::nullopt;
    co_return TokenModel::fromJson(*json);
}

QCoro::Task<void> SecureStorage::setToken(TokenModel token) { co_await writeObject(tokenModelKey, token.toJson()); }

QCoro::Task<std::optional<DeviceInfoModel>> SecureStorage::getDeviceInfoModel() {
    const std::optional<Json> json = co_await readObject(deviceInfoKey);
    if (!json) co_return std::nullopt;
    co_return DeviceInfoModel::fromJson(*json);
}

QCoro::Task<void> SecureStorage::setDeviceInfoModel(DeviceInfoModel model) { co_await writeObject(deviceInfoKey, model.toJson()); }

QCoro::Task<void> SecureStorage::clear() {
    // Every key is tried; the first failure is reported once all were tried.
    std::optional<AppError> failure;
    // The deletes run one after another: with five keys and the default 30 seconds each, a silent
    // keyring can hold this for 150 seconds.
    for (const QString& key : keys()) {
        try {
            co_await remove(key);
        } catch (const AppError& e) {
            if (!failure) failure = e;
        }
    }
    if (failure) throw *failure;
}
