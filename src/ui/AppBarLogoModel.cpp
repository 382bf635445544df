#include "ui/AppBarLogoModel.h"

#include "app/GVariables.h"
#include "ui/MediaPaths.h"
#include "ui/ScreenMetrics.h"
#include "util/Detached.h"

#include <QFileInfo>
#include <QPointer>

std::function<QCoro::Task<QStringList>()> AppBarLogoModel::bannerPaths;
std::function<double()> AppBarLogoModel::preferredHeight;

AppBarLogoModel::AppBarLogoModel(QObject* parent) : QObject(parent) {
    connect(&ScreenMetrics::instance(), &ScreenMetrics::changed, this, &AppBarLogoModel::changed);
}

QUrl AppBarLogoModel::placeholderSource() { return MediaPaths::url(GVariables::mediaPaths().placeHolder); }

double AppBarLogoModel::defaultPreferredHeight() {
    const ScreenMetrics& m = ScreenMetrics::instance();
    if (!m.tablet() && m.landscape()) return 250;
    if (m.tablet() && !m.landscape()) return 80;
    return 130;
}

double AppBarLogoModel::barHeight() const { return preferredHeight ? preferredHeight() : defaultPreferredHeight(); }

void AppBarLogoModel::load() { detached(reload(), QStringLiteral("Get Banner")); }

QCoro::Task<void> AppBarLogoModel::reload() {
    QPointer<AppBarLogoModel> self(this);
    m_loading = true;
    m_source.clear();
    Q_EMIT changed();
    QStringList paths;
    if (bannerPaths) paths = co_await bannerPaths();  // a failure leaves the spinner
    if (!self) co_return;
    m_loading = false;
    // A saved picture that is missing shows the placeholder too.
    if (!paths.isEmpty() && !paths.constFirst().isEmpty() && QFileInfo::exists(paths.constFirst()))
        m_source = QUrl::fromLocalFile(paths.constFirst());
    Q_EMIT changed();
}
