// kiosk.ini as a person or an installer left it: the input is the file. Every setting is read
// from it; a setting read as a number is one from its range, else its default with a warning
// that names its key, and a number the file gives within the range is taken as given.
#include "FuzzSupport.h"
#include "core/KioskConfig.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QStringList warnings;

void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg) warnings += message;
}

// The file's folder, made once; each input is written over the last and given a time of its
// own, so that Qt's cache of settings files reads it again.
QString prepared() {
    static QTemporaryDir home;
    static const bool set = (qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path())), true);
    (void)set;
    const QString path = KioskConfig::filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = prepared();
    static qint64 written = 0;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) FuzzSupport::broken("the settings file can be written");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
        file.flush();
        if (!file.setFileTime(QDateTime::fromSecsSinceEpoch(1'000'000'000 + ++written), QFileDevice::FileModificationTime))
            FuzzSupport::broken("the settings file's time can be set");
        file.close();
    }

    const QtMessageHandler dropping = qInstallMessageHandler(keepWarning);
    for (int i = 0; i < int(KioskSetting::Count); ++i) {
        const auto setting = static_cast<KioskSetting>(i);
        const KioskSettingEntry& entry = KioskSettings::entry(setting);
        const QString text = KioskConfig::text(setting);
        if (!entry.range.bounded) continue;
        warnings.clear();
        const int number = KioskConfig::integer(setting);
        const int fallback = QString::fromUtf8(entry.defaultValue.data(), qsizetype(entry.defaultValue.size())).toInt();
        if (number < entry.range.least || number > entry.range.most) FuzzSupport::broken("a number setting lies within its range");
        bool ok = false;
        const qlonglong given = text.trimmed().toLongLong(&ok);
        const bool taken = ok && given >= entry.range.least && given <= entry.range.most;
        if (taken && (number != given || !warnings.isEmpty())) FuzzSupport::broken("a number within the range is taken as given");
        if (!taken) {
            if (number != fallback) FuzzSupport::broken("a value refused leaves the default");
            if (warnings.size() != 1 || !warnings.first().contains(KioskConfig::key(setting)))
                FuzzSupport::broken("a value refused is warned of, naming its key");
        }
    }
    qInstallMessageHandler(dropping);
    return 0;
}
