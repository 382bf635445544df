/*
 * Keeps the preferences in an INI file behind one QSettings store, and the settings form record in
 * the secure storage with a parsed copy in memory. init() opens the store, rebuilds a file that
 * does not read cleanly and then loads the form; until it has set the store, every look into it
 * throws. The typed getters turn stored values back into their types: an absent one gives none or
 * a default, one of the wrong form throws. The setters for plain preferences go through setValue,
 * which writes the file at once and answers from the store's status.
 */
#include "core/SPService.h"

#include "core/GVariables.h"
#include "core/SecureStorage.h"
#include "models/LanguageModel.h"
#include "util/AppError.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The two-argument arg() fills both places in one pass, so a "%2" inside the key stays plain text.
AppError wrongForm(const QString& key, const char* expected) {
    return AppError(QStringLiteral("The preference \"%1\" does not hold %2").arg(key, QLatin1String(expected)));
}

// The INI format keeps every value as text; an unquoted text with commas reads back as a list.
QString textOf(const QVariant& value) {
    // An unquoted a,b arrives as the list of a and b and leaves as the text a,b again. Text that
    // setValue stored itself is quoted in the file and comes back whole.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// A file with lines that do not read (damaged, or edited by hand) is replaced, at once, by one
// of the preferences that read; the rest is left out, not kept aside: it may be a piece of the
// settings form record, password and all, which an earlier version kept in this file.
std::unique_ptr<QSettings> keptWhatReads(std::unique_ptr<QSettings> damaged, const QStringList& keys, const QString& path) {
    // A second QSettings does the INI escaping into a side file, whose bytes are then put over the
    // real file in one commit. Until that commit succeeds the damaged file stays in place.
    const QString fresh = path + QStringLiteral(".new");
    // A side file left by an interrupted run would be loaded by the store opened on it, and its
    // old keys would mix with the ones kept.
    QFile::remove(fresh);
    QByteArray text;
    {
        // The block ends the store and the file read back before the side file is deleted.
        QSettings rewritten(fresh, QSettings::IniFormat);
        for (const QString& key : keys) rewritten.setValue(key, damaged->value(key));
        rewritten.sync();
        if (rewritten.status() != QSettings::NoError)
            throw AppError(QStringLiteral("The preferences file %1 holds lines that do not read and cannot be written anew").arg(path));
        QFile written(fresh);
        // When no key was readable there is nothing to rewrite, so the text stays empty and the
        // real file is replaced by an empty one.
        if (written.open(QIODevice::ReadOnly)) text = written.readAll();  // no file: nothing read
    }
    QFile::remove(fresh);
    // The values have been copied out by now, so the damaged store can go before its file is
    // replaced.
    damaged.reset();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw AppError(QStringLiteral("The preferences file %1 holds lines that do not read and cannot be written anew: %2").arg(path, file.errorString()));
    qWarning().noquote() << QStringLiteral("The preferences file %1 held lines that do not read; they are left out, the %2 preferences that read are kept")
                                .arg(path)
                                .arg(keys.size());
    auto store = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // Makes the new store read the file now, so that the status init() checks next speaks for what
    // was just written.
    store->allKeys();
    return store;
}

}  // namespace

SPService::SPService() = default;
SPService::~SPService() = default;

QString SPService::filePath() const {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(dir).filePath(QStringLiteral("preferences.ini"));
}

QCoro::Task<void> SPService::init() {
    // A repeated call leaves the open store and the loaded form as they are.
    if (m_store) co_return;
    const QString path = filePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw AppError(QStringLiteral("Cannot create the preferences folder for %1").arg(path));
    auto store = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // Qt reads the file at the first look into it, and a line it cannot read fails every later
    // write of that store, though the write is made.
    const QStringList keys = store->allKeys();
    // Only a format error is repaired. An access error falls through to the next check and stops
    // init().
    if (store->status() == QSettings::FormatError) store = keptWhatReads(std::move(store), keys, path);
    if (store->status() != QSettings::NoError)
        throw AppError(QStringLiteral("Cannot read the preferences file %1").arg(path));
    // Set only once the checks have passed, so after a throw isLoaded() stays false and init() can
    // be called again. It must come before loadSettingsForm(), which reads the plain preferences
    // through store().
    m_store = std::move(store);
    co_await loadSettingsForm();
}

// Takes the form text from the secure record or, failing that, from the plain preferences, and
// parses it into m_settingsForm. A failed read, move or parse is logged instead of thrown, so a
// bad form record does not keep init() from completing.
QCoro::Task<void> SPService::loadSettingsForm() {
    SecureStorage& secure = GVariables::secureStorage();
    std::optional<QString> secureText;
    bool secureRead = false;
    try {
        secureText = co_await secure.read(SecureStorage::settingsJsonKey);
        secureRead = true;
    } catch (const std::exception& e) {
        // An unreadable form record counts as absent; the form is simply empty.
        qWarning().noquote() << "The settings form record cannot be read:" << AppError::textOf(e);
    }

    const QVariant plain = store().value(settingsJsonKey);
    // This holds after a failed secure read as well as for an absent record, so the plain copy
    // also stands in for a record that cannot be read.
    if (!secureText && plain.isValid()) {
        // Left among the plain preferences by an earlier version: it carries the password, so it
        // moves into the secure records, and leaves the plain file only once it is safely there.
        const QString text = textOf(plain);
        bool moved = false;
        try {
            co_await secure.write(SecureStorage::settingsJsonKey, text);
            moved = true;
        } catch (const std::exception& e) {
            qWarning().noquote() << "The settings form record could not be moved to the secure records:" << AppError::textOf(e);
        }
        if (moved && !remove(settingsJsonKey))
            qWarning().noquote() << "The settings form record could not be removed from" << filePath();
        // The form is used in this run whether or not the move worked. After a failed secure write
        // the plain copy is still in the file, and the next start tries the move again.
        secureText = text;
    } else if (secureRead && secureText && plain.isValid()) {
        // Both exist: the secure one is the newer; the plain copy must not stay in clear.
        remove(settingsJsonKey);
    }

    // Cleared first, so that a missing, unparsable or non-object record leaves no form.
    m_settingsForm.reset();
    if (!secureText) co_return;
    try {
        Json form = JsonRead::parse(*secureText);
        if (form.is_object()) m_settingsForm = std::move(form);
        else qWarning("The settings form record is not a JSON object; it counts as absent");
    } catch (const std::exception& e) {
        qWarning().noquote() << "The settings form record is not JSON; it counts as absent:" << AppError::textOf(e);
    }
}

QSettings& SPService::store() const {
    if (!m_store) throw AppError(QStringLiteral("Preferences read before they were loaded"));
    return *m_store;
}

bool SPService::sync() {
    // QSettings reports a failed write through its status and not from setValue or sync, so the
    // status is asked after the file has been written.
    store().sync();
    return store().status() == QSettings::NoError;
}

QVariant SPService::value(const QString& key) const { return store().value(key); }

bool SPService::setValue(const QString& key, const QVariant& value) {
    store().setValue(key, value);
    return sync();
}

bool SPService::remove(const QString& key) {
    store().remove(key);
    return sync();
}

std::optional<Json> SPService::objectValue(const QString& key) const {
    const QVariant stored = value(key);
    if (!stored.isValid()) return std::nullopt;
    Json json = JsonRead::parse(textOf(stored));
    // An absent key gave none above; a stored [1] is JSON but an array, and throws.
    if (!json.is_object()) throw wrongForm(key, "a JSON object");
    return json;
}

std::optional<qint64> SPService::getMasterUserId() const {
    const QVariant stored = value(masterUserIdKey);
    if (!stored.isValid()) return std::nullopt;
    // toLongLong gives 0 on failure, so only this flag tells a damaged value such as 12a from a
    // stored 0.
    bool ok = false;
    const qint64 id = textOf(stored).toLongLong(&ok);
    if (!ok) throw wrongForm(masterUserIdKey, "an integer");
    return id;
}

QCoro::Task<bool> SPService::setMasterUserId(qint64 id) { co_return setValue(masterUserIdKey, id); }

std::optional<QString> SPService::getLicenseEmail() const {
    const QVariant stored = value(licenseEmailKey);
    if (!stored.isValid()) return std::nullopt;
    return textOf(stored);
}

QCoro::Task<bool> SPService::setLicenseEmail(QString email) { co_return setValue(licenseEmailKey, email); }

namespace {
std::optional<bool> booleanOf(const QVariant& stored, const QString& key) {
    if (!stored.isValid()) return std::nullopt;
    // A value set in this run can still be a bool, while one loaded from the file is text. Other
    // texts, such as 1 or yes, throw.
    if (stored.typeId() == QMetaType::Bool) return stored.toBool();
    const QString text = textOf(stored);
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    throw wrongForm(key, "true or false");
}
}  // namespace

// The default stands in only for an absent preference; a malformed one still throws.
bool SPService::getLogStatus() const { return booleanOf(value(logStatusKey), logStatusKey).value_or(true); }

QCoro::Task<bool> SPService::setLogStatus(bool on) { co_return setValue(logStatusKey, on); }

std::optional<Json> SPService::getSettingJson() const {
    store();  // read before init is a fault of the caller
    return m_settingsForm;
}

QCoro::Task<void> SPService::setSettingsJson(Json form) {
    JsonRead::requireObject(form, "The settings form record");
    // The secure write comes first: if it throws, the form in memory and any plain copy stay as
    // they were. The form is moved into memory only after dump has read it. If removing the plain
    // copy fails afterwards, the caller gets an error although the new form is already saved and
    // in use.
    co_await GVariables::secureStorage().write(SecureStorage::settingsJsonKey, JsonRead::dump(form));
    m_settingsForm = std::move(form);
    // Whatever an earlier version left in clear goes once the secure copy is written.
    if (store().contains(settingsJsonKey) && !remove(settingsJsonKey))
        throw AppError(QStringLiteral("The old settings form record could not be removed from %1").arg(filePath()));
}

bool SPService::getUserAvailable() const { return booleanOf(value(userAvailableKey), userAvailableKey).value_or(false); }

QCoro::Task<bool> SPService::setUserAvailable() { co_return setValue(userAvailableKey, true); }

std::optional<LanguageModel> SPService::getLanguageModel() const {
    const std::optional<Json> json = objectValue(languageModelKey);
    if (!json) return std::nullopt;
    return LanguageModel::fromJson(*json);
}

QCoro::Task<bool> SPService::setLanguageModel(LanguageModel model) {
    co_return setValue(languageModelKey, JsonRead::dump(model.toJson()));
}

std::optional<UsbPrinterDevice> SPService::getUsbPrinterDevice() const {
    const std::optional<Json> json = objectValue(usbPrinterDeviceKey);
    if (!json) return std::nullopt;
    return UsbPrinterDevice::fromJson(*json);
}

QCoro::Task<bool> SPService::setUsbPrinterDevice(std::optional<UsbPrinterDevice> printer) {
    if (!printer) co_return false;
    co_return setValue(usbPrinterDeviceKey, JsonRead::dump(printer->toJson()));
}

int SPService::getIdleTime() const {
    const QVariant stored = value(idleTimeKey);
    // Only an absent preference gives 1. A stored whole number is passed on as it is, with no
    // range applied here.
    if (!stored.isValid()) return 1;
    bool ok = false;
    const int minutes = textOf(stored).toInt(&ok);
    if (!ok) throw wrongForm(idleTimeKey, "an integer");
    return minutes;
}

QCoro::Task<bool> SPService::setIdleTime(std::optional<int> minutes) {
    if (!minutes) co_return false;
    co_return setValue(idleTimeKey, *minutes);
}

std::optional<QString> SPService::getMadeDeviceNumber() const {
    // An absent preference turns into empty text, so absent, empty and blank all answer none.
    const QString number = textOf(value(madeDeviceNumberKey)).trimmed();
    if (number.isEmpty()) return std::nullopt;
    return number;
}

bool SPService::setMadeDeviceNumber(const QString& number) { return setValue(madeDeviceNumberKey, number); }

std::optional<QString> SPService::getReplacedDatabase() const {
    // Absent and empty both answer none; the path itself is not trimmed.
    const QString aside = textOf(value(replacedDatabaseKey));
    if (aside.isEmpty()) return std::nullopt;
    return aside;
}

bool SPService::setReplacedDatabase(const QString& asidePath) { return setValue(replacedDatabaseKey, asidePath); }

bool SPService::forgetReplacedDatabase() { return remove(replacedDatabaseKey); }

QCoro::Task<bool> SPService::clearAll() {
    // The number is taken out before the clear and put back before the single sync, with no
    // suspension between, so the file is not synced without it on the way.
    const QVariant deviceNumber = store().value(madeDeviceNumberKey);
    store().clear();
    if (deviceNumber.isValid()) store().setValue(madeDeviceNumberKey, deviceNumber);
    // A failed write is remembered rather than returned at once, so the form record is still
    // forgotten in memory and in the secure records.
    const bool cleared = sync();
    m_settingsForm.reset();
    bool forgotten = true;
    try {
        co_await GVariables::secureStorage().remove(SecureStorage::settingsJsonKey);
    } catch (const std::exception& e) {
        qWarning().noquote() << "The settings form record could not be deleted:" << AppError::textOf(e);
        // The copy in memory is already gone here, but a record that could not be deleted would be
        // loaded again at the next start, so the answer must be false.
        forgotten = false;
    }
    co_return cleared && forgotten;
}
