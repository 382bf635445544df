// The preferences as the kiosk finds them at start, written by an earlier run or version and
// perhaps damaged: up to the input's first zero byte is preferences.ini, the rest (if any) the
// settings form record in the secure records. Every preference reads as its value or fails
// with the kiosk's own error; the form record never stays in the plain file; and what reads
// as a value, written again, reads back the same.
#include "FuzzSupport.h"
#include "core/GVariables.h"
#include "core/SPService.h"
#include "core/SecureStorage.h"
#include "models/LanguageModel.h"
#include "util/AppError.h"
#include "util/WaitForTask.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

class MemorySecureStorage : public SecureStorage {
public:
    MemorySecureStorage() : SecureStorage(QStringLiteral("fuzz")) {}
    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (!records.contains(key)) co_return std::nullopt;
        co_return records.value(key);
    }
    QCoro::Task<void> write(QString key, QString text) override {
        records.insert(key, text);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override {
        records.remove(key);
        co_return;
    }
    QMap<QString, QString> records;
};

MemorySecureStorage* secure = nullptr;

QString prepared() {
    static QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    auto storage = std::make_unique<MemorySecureStorage>();
    secure = storage.get();
    GVariables::install<SecureStorage>(std::move(storage));
    const QString path = SPService().filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

// A getter's value, or none where it failed with the kiosk's own error; any other failure is a
// finding.
template <typename T>
std::optional<T> readOrNone(const std::function<T()>& read) {
    try {
        return read();
    } catch (const AppError&) {
        return std::nullopt;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        FuzzSupport::broken("a preference fails only with the kiosk's own error");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = prepared();
    static qint64 written = 0;
    const QByteArray input = FuzzSupport::bytes(data, size);
    const qsizetype zero = input.indexOf('\0');
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) FuzzSupport::broken("the preferences can be written");
        file.write(zero < 0 ? input : input.left(zero));
        file.flush();
        if (!file.setFileTime(QDateTime::fromSecsSinceEpoch(1'000'000'000 + ++written), QFileDevice::FileModificationTime))
            FuzzSupport::broken("the preferences' time can be set");
        file.close();
    }
    secure->records.clear();
    if (zero >= 0) secure->records.insert(SecureStorage::settingsJsonKey, QString::fromUtf8(input.mid(zero + 1)));

    SPService prefs;
    try {
        waitForTask(prefs.init());
    } catch (const AppError&) {
        return 0;  // a file Qt cannot read at all
    }
    if (prefs.value(SPService::settingsJsonKey).isValid()) FuzzSupport::broken("the form record never stays in the plain file");
    if (const std::optional<Json> form = prefs.getSettingJson(); form && !form->is_object())
        FuzzSupport::broken("the form record is a JSON object or none");

    const auto id = readOrNone<std::optional<qint64>>([&] { return prefs.getMasterUserId(); });
    readOrNone<std::optional<QString>>([&] { return prefs.getLicenseEmail(); });
    readOrNone<bool>([&] { return prefs.getLogStatus(); });
    readOrNone<bool>([&] { return prefs.getUserAvailable(); });
    readOrNone<int>([&] { return prefs.getIdleTime(); });
    readOrNone<std::optional<QString>>([&] { return prefs.getMadeDeviceNumber(); });
    const auto language = readOrNone<std::optional<LanguageModel>>([&] { return prefs.getLanguageModel(); });
    const auto printer = readOrNone<std::optional<UsbPrinterDevice>>([&] { return prefs.getUsbPrinterDevice(); });

    // What read as a value, written again, reads back the same.
    if (id && *id) {
        if (!waitForTask(prefs.setMasterUserId(**id)) || prefs.getMasterUserId() != *id)
            FuzzSupport::broken("a master user id written reads back the same");
    }
    if (language && *language) {
        if (!waitForTask(prefs.setLanguageModel(**language)) || prefs.getLanguageModel().value().toJson() != (*language)->toJson())
            FuzzSupport::broken("a language written reads back the same");
    }
    if (printer && *printer) {
        if (!waitForTask(prefs.setUsbPrinterDevice(**printer)) || prefs.getUsbPrinterDevice().value().toJson() != (*printer)->toJson())
            FuzzSupport::broken("a printer written reads back the same");
    }
    return 0;
}
