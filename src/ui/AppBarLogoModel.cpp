/*
 * Turns the list of banner paths into one of three states: loading, a picture address, or neither,
 * which is the placeholder. load() hands reload() to detached(); reload() shows the spinner,
 * awaits the paths and then looks at the first one alone. One changed signal serves all the
 * notifying properties, the settings-driven height included.
 */
#include "ui/AppBarLogoModel.h"

#include "core/GVariables.h"
#include "db/DatabaseHelper.h"
#include "models/Ads.h"
#include "state/SettingProvider.h"
#include "core/MediaPaths.h"
#include "core/Detached.h"
#include "ui/AssetPictures.h"
#include "ui/SavedPictures.h"

#include <QFileInfo>
#include <QPointer>
#include <QQmlEngine>

std::function<QCoro::Task<QStringList>()> AppBarLogoModel::bannerPaths;

AppBarLogoModel::AppBarLogoModel(QObject* parent) : QObject(parent) {
    // Rebuilt when the settings state notifies.
    connect(&GVariables::settingProvider(), &SettingProvider::changed, this, &AppBarLogoModel::changed);
}

// QML calls this before it sets any property, so the provider is on the engine before a binding
// can ask for the placeholder.
void AppBarLogoModel::classBegin() { AssetPictures::provideTo(qmlEngine(this)); }

QUrl AppBarLogoModel::placeholderSource() { return AssetPictures::address(GVariables::mediaPaths().placeHolder); }

double AppBarLogoModel::barHeight() const { return GVariables::settingProvider().getPrefferedSize().height(); }

QCoro::Task<QStringList> AppBarLogoModel::savedBannerPaths() {
    const QList<Ads> banners = co_await GVariables::dbHelper().getSlidersFromDb(true);
    QStringList paths;
    // A banner without a picture keeps its place as empty text; dropping it would let the second
    // banner's picture move up to the front.
    for (const Ads& banner : banners) paths.append(banner.savedPath.value_or(QString()));
    co_return paths;
}

void AppBarLogoModel::load() { detached(reload(), QStringLiteral("Get Banner")); }

QCoro::Task<void> AppBarLogoModel::reload() {
    // The bar may be destroyed while the paths are awaited, so no member is touched after the wait
    // until this pointer has been checked.
    QPointer<AppBarLogoModel> self(this);
    m_loading = true;
    m_source.clear();
    Q_EMIT changed();
    QStringList paths;
    bool failed = false;
    try {
        if (bannerPaths)
            paths = co_await bannerPaths();
        else
            paths = co_await savedBannerPaths();
    } catch (...) {
        failed = true;  // the spinner stays
    }
    if (!self || failed) co_return;
    m_loading = false;
    // A saved picture that is missing shows the placeholder too.
    if (!paths.isEmpty() && !paths.constFirst().isEmpty() && QFileInfo::exists(paths.constFirst()))
        m_source = SavedPictures::address(paths.constFirst());  // decoded at most at the bar's size
    Q_EMIT changed();
}
