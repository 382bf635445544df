/*
 * Decides whether the kiosk must hand over to its updater. checkKioskVersion reads the manifest,
 * compares its version with the application's own and either starts the updater and exits, or
 * leaves the kiosk running. A failure in reading or comparing leaves before anything is started.
 */
#include "backend/KioskUpdateCheck.h"

#include "core/Functions.h"
#include "core/GVariables.h"
#include "core/KioskConfig.h"
#include "core/LogService.h"
#include "core/MyHttpOverrides.h"
#include "platform/ProcessLauncher.h"
#include "core/ServiceDialogs.h"
#include "util/AppError.h"
#include "core/Detached.h"
#include "util/ReplyDeadline.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>

KioskUpdateCheck::KioskUpdateCheck()
    : applicationVersion([] { return QCoreApplication::applicationVersion(); }),
      launcher(std::make_unique<ProcessLauncher>()),
      manifestTimeOut(KioskConfig::seconds(KioskSetting::UpdateManifestTimeoutSeconds)) {}

// Defined here because the header only declares ProcessLauncher, and unique_ptr needs the complete
// type to delete it.
KioskUpdateCheck::~KioskUpdateCheck() = default;

QList<qint64> KioskUpdateCheck::versionParts(const QString& versionText) {
    const auto notAVersion = [&versionText] {
        return AppError(QStringLiteral("FormatException: \"%1\" is not a version number").arg(versionText));
    };
    QList<qint64> parts;
    for (const QString& piece : versionText.split(QLatin1Char('.'))) {
        bool allDigits = !piece.isEmpty();
        // The digits are checked by hand because toLongLong also takes a sign, as in "+1". An
        // empty piece, from "1..2" or an empty text, fails too, and so does a number too large for
        // qint64.
        for (const QChar c : piece) allDigits = allDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        bool ok = false;
        const qint64 number = allDigits ? piece.toLongLong(&ok) : 0;
        if (!ok) throw notAVersion();
        parts.append(number);
    }
    return parts;
}

int KioskUpdateCheck::compareVersions(const QString& a, const QString& b) {
    const QList<qint64> left = versionParts(a);
    const QList<qint64> right = versionParts(b);
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        // Compared as numbers, so "1.10" is newer than "1.9", which a text comparison would
        // reverse. The shorter list is filled up with zeros.
        const qint64 l = left.value(i, 0);
        const qint64 r = right.value(i, 0);
        if (l != r) return l < r ? -1 : 1;
    }
    return 0;
}

QString KioskUpdateCheck::manifestUrl() {
    return KioskConfig::text(KioskSetting::UpdateBaseUrl) + QStringLiteral("/plomet_releases/version/version.json");
}

QString KioskUpdateCheck::updaterProgram() {
    const QString relative = KioskConfig::text(KioskSetting::UpdateUpdaterProgram);
    // Resolved from the executable's folder, not the working directory, and cleanPath folds the
    // dots: "../updater/run" from "/opt/kiosk" gives "/opt/updater/run".
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(relative));
}

QCoro::Task<VersionControlModel> KioskUpdateCheck::getUpdateData() {
    const QString url = manifestUrl();
    QNetworkRequest request{QUrl(url)};
    // Zero turns off Qt's own transfer timeout, which leaves manifestTimeOut as the one limit.
    request.setTransferTimeout(0);
    std::unique_ptr<QNetworkReply> reply(MyHttpOverrides::client().get(request));
    if (!co_await finishedWithin(reply.get(), manifestTimeOut))
        throw AppError(QStringLiteral("TimeoutException: no update manifest from %1 within %2 s")
                           .arg(url)
                           .arg(manifestTimeOut.count() / 1000.0));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no HTTP answer arrived, so the network's error text is reported. This comes
    // before the comparison with 200, where an invalid value would count as 0 and hide the cause.
    if (!status.isValid()) throw AppError(reply->errorString());
    if (status.toInt() != 200) throw AppError(QStringLiteral("Error"));
    const Json manifest = JsonRead::parse(reply->readAll());
    co_return VersionControlModel::fromJson(JsonRead::requireObject(manifest, "The update manifest"));
}

QCoro::Task<void> KioskUpdateCheck::checkKioskVersion(bool showDialog) {
    const QString ownVersion = applicationVersion ? applicationVersion() : QString();
    const VersionControlModel manifest = co_await getUpdateData();
    // A manifest without a version counts as "1", so an application at 1.0 or above is treated as
    // current.
    const QString offered = manifest.version.value_or(QStringLiteral("1"));
    if (compareVersions(ownVersion, offered) < 0) {
        const QString program = updaterProgram();
        // The updater must have started before the exit below, and it is detached so that it
        // outlives this process.
        if (!launcher || !launcher->startDetached(program, updaterArguments())) {
            // Ending without an updater would only stop the kiosk: it keeps running and says why.
            LogModel event;
            event.stage = QStringLiteral("Start Updater");
            event.error = QStringLiteral("The updater could not be started: ") + program;
            co_await GVariables::logService().sendLog(event);
            throw AppError(QStringLiteral("Version %1 is available, but the updater could not be started").arg(offered));
        }
        QTimer wait;
        wait.setSingleShot(true);
        wait.start(exitDelay);
        // Waits without blocking the event loop, then exits.
        co_await wait;
        GVariables::functions().exitApp();
        co_return;
    }
    // Detached, so the check completes without waiting for the dialog to close.
    if (showDialog) detached(GVariables::serviceDialogs().showNormalDialog(), QStringLiteral("Plomet Update Error"));
}
