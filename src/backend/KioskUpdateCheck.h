#pragma once

#include "models/VersionControlModel.h"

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
    // is not a number. A newer version ends the application.
    QCoro::Task<void> checkKioskVersion(bool showDialog);
    // GETs the manifest; a status other than 200 fails with "Error".
    QCoro::Task<VersionControlModel> getUpdateData();

    // A version text with every "." removed, read as a decimal number; anything but digits
    // and points (or nothing at all) fails.
    static qint64 versionNumber(const QString& versionText);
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
};
