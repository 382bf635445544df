#include "platform/MachineId.h"

#include <QFile>
#include <QSettings>
#include <QSysInfo>

namespace MachineId {

const QStringList& linuxFiles() {
    static const QStringList files{QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")};
    return files;
}

QString fromFiles(const QStringList& paths) {
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString id = QString::fromLatin1(file.read(256)).trimmed();
        // systemd writes "uninitialized" there until the first boot has finished.
        if (!id.isEmpty() && id != QLatin1String("uninitialized")) return id;
    }
    return {};
}

QString withoutBraces(QString id) {
    id.remove(QLatin1Char('{'));
    id.remove(QLatin1Char('}'));
    return id;
}

QString read() {
#if defined(Q_OS_WIN)
    // The machine id kept by the system's usage reporting; the installation's machine GUID when absent.
    QSettings sqm(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\SQMClient"), QSettings::Registry64Format);
    QString id = withoutBraces(sqm.value(QStringLiteral("MachineId")).toString()).trimmed();
    if (id.isEmpty()) id = withoutBraces(QString::fromLatin1(QSysInfo::machineUniqueId())).trimmed();
    return id;
#elif defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
    return fromFiles(linuxFiles());
#else
    return QString::fromLatin1(QSysInfo::machineUniqueId()).trimmed();
#endif
}

}  // namespace MachineId
