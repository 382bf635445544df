#pragma once

#include "models/VersionControlModel.h"

#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class ProcessLauncher;

// Compares the application's version with the update manifest's and, when the manifest names
// a newer one, starts the updater program and ends the application. The manifest only names
// a version: the program that is started is always the one configured next to the kiosk.
class KioskUpdateCheck {
public:
    KioskUpdateCheck();
    ~KioskUpdateCheck();

    // Completes quietly (after opening the up-to-date dialog when showDialog) when the
    // application is current; fails with the manifest read's error or that of a version that
    // is not dotted digits. A newer version starts the updater and ends the application; when
    // the updater cannot be started the check logs it ("Start Updater") and fails, and the
    // application keeps running.
    QCoro::Task<void> checkKioskVersion(bool showDialog);
    // GETs the manifest within manifestTimeOut; a status other than 200 fails with "Error".
    QCoro::Task<VersionControlModel> getUpdateData();

    // The numbers of a dotted version ("1.10.0" gives 1, 10, 0); anything but digits between
    // single points (or nothing at all) fails.
    static QList<qint64> versionParts(const QString& versionText);
    // Below 0, 0 or above 0 as version a is older than, the same as or newer than b, compared
    // number by number; missing numbers count as 0, so "1.2" is "1.2.0".
    static int compareVersions(const QString& a, const QString& b);
    // Update base address + "/plomet_releases/version/version.json".
    static QString manifestUrl();
    // The updater program: the setting "update/updaterProgram" under the executable's folder.
    static QString updaterProgram();
    static QStringList updaterArguments() { return {QStringLiteral(" start ")}; }

    // The installed application's version; tests replace it.
    std::function<QString()> applicationVersion;
    // Starts the updater; tests put a recording launcher in its place.
    std::unique_ptr<ProcessLauncher> launcher;
    // How long the updater gets before the application ends.
    std::chrono::milliseconds exitDelay{500};
    // How long the manifest may take (the setting "update/manifestTimeoutSeconds").
    std::chrono::milliseconds manifestTimeOut;
};
