#include "backend/KioskUpdateCheck.h"

#include "app/Functions.h"
#include "app/GVariables.h"
#include "app/KioskConfig.h"
#include "app/LogService.h"
#include "app/MyHttpOverrides.h"
#include "platform/ProcessLauncher.h"
#include "ui/DialogService.h"
#include "util/AppError.h"
#include "app/Detached.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotimer.h>

KioskUpdateCheck::KioskUpdateCheck()
    : applicationVersion([] { return QCoreApplication::applicationVersion(); }), launcher(std::make_unique<ProcessLauncher>()) {}

KioskUpdateCheck::~KioskUpdateCheck() = default;

qint64 KioskUpdateCheck::versionNumber(const QString& versionText) {
    QString digits = versionText;
    digits.remove(QLatin1Char('.'));
    bool allDigits = !digits.isEmpty();
    for (const QChar c : digits) allDigits = allDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    bool ok = false;
    const qint64 number = allDigits ? digits.toLongLong(&ok) : 0;
    if (!ok) throw AppError(QStringLiteral("FormatException: \"%1\" is not a version number").arg(versionText));
    return number;
}

QString KioskUpdateCheck::manifestUrl() {
    return KioskConfig::text(QStringLiteral("update/baseUrl")) + QStringLiteral("/plomet_releases/version/version.json");
}

QString KioskUpdateCheck::updaterProgram() {
    const QString relative = KioskConfig::text(QStringLiteral("update/updaterProgram"), QStringLiteral("Plomet Updater/kiosk_updater.exe"));
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(relative));
}

QCoro::Task<VersionControlModel> KioskUpdateCheck::getUpdateData() {
    QNetworkRequest request{QUrl(manifestUrl())};
    request.setTransferTimeout(0);
    std::unique_ptr<QNetworkReply> reply(MyHttpOverrides::client().get(request));
    co_await qCoro(reply.get()).waitForFinished();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) throw AppError(reply->errorString());
    if (status.toInt() != 200) throw AppError(QStringLiteral("Error"));
    const Json manifest = JsonRead::parse(reply->readAll());
    co_return VersionControlModel::fromJson(JsonRead::requireObject(manifest, "The update manifest"));
}

QCoro::Task<void> KioskUpdateCheck::checkKioskVersion(bool showDialog) {
    const QString ownVersion = applicationVersion ? applicationVersion() : QString();
    const VersionControlModel manifest = co_await getUpdateData();
    const qint64 own = versionNumber(ownVersion);
    const qint64 offered = versionNumber(manifest.version.value_or(QStringLiteral("1")));
    if (own < offered) {
        const QString program = updaterProgram();
        if (!launcher || !launcher->startDetached(program, updaterArguments())) {
            // The application ends all the same; the log tells why nothing was updated.
            LogModel event;
            event.stage = QStringLiteral("Start Updater");
            event.error = QStringLiteral("The updater could not be started: ") + program;
            co_await GVariables::logService().sendLog(event);
        }
        QTimer wait;
        wait.setSingleShot(true);
        wait.start(exitDelay);
        co_await wait;
        GVariables::functions().exitApp();
        co_return;
    }
    if (showDialog) detached(GVariables::dialogService().showNormalDialog(), QStringLiteral("Plomet Update Error"));
}
