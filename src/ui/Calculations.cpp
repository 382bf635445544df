#include "ui/Calculations.h"

#include "util/VideoFile.h"

#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/LogService.h"
#include "core/NavigationService.h"
#include "backend/LanguageService.h"
#include "db/DatabaseHelper.h"
#include "backend/BasketService.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"
#include "ui/AdPictures.h"
#include "ui/KioskScreens.h"
#include "ui/NewCustomer.h"
#include "ui/SavedPictures.h"
#include "ui/ScreenMetrics.h"
#include "util/AppError.h"
#include "util/LongestText.h"
#include "util/OffThread.h"

#include <QImage>
#include <QImageReader>
#include <QPromise>
#include <QScopeGuard>
#include <qcoro/qcorofuture.h>
#include <cmath>
#include <exception>

namespace {

const QString adsStage = QStringLiteral("Get Ads by Orientation");
const QString prepareStage = QStringLiteral("Prepare For New Customer");

double linear(double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

bool isArabic(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
           (c >= 0xFB50 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// The event is built as a named value: this compiler destroys a brace-built record inside a
// co_await expression twice, which frees texts still in use.
QCoro::Task<void> logError(QString stage, QString error, QString description = {}) {
    LogModel event;
    event.stage = std::move(stage);
    event.description = std::move(description);
    event.error = std::move(error);
    co_await GVariables::logService().sendLog(std::move(event));
}

}  // namespace

double Calculations::longestSide() const { return ScreenMetrics::instance().longestSide(); }

double Calculations::shortestSide() const { return ScreenMetrics::instance().shortestSide(); }

double Calculations::maxHeigth() const { return ScreenMetrics::instance().height(); }

QString Calculations::getLongestStringFromList(const QStringList& texts) const { return longestText(texts); }

QColor Calculations::getReverseColor(const QColor& color) const {
    const double luminance =
        0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    return luminance > 0.179 ? QColor(Qt::black) : QColor(Qt::white);
}

bool Calculations::containsArabic(const QString& text) const {
    for (char32_t c : text.toUcs4())
        if (isArabic(c)) return true;
    return false;
}

SplashMimeType Calculations::checkMimeType(const QString& extension) const {
    return isVideoExtension(extension) ? SplashMimeType::video : SplashMimeType::image;
}

Calculations::Calculations() : homeAdsReader([] { return GVariables::dbHelper().getSlidersFromDb(false); }) {}

QCoro::Task<QList<Ads>> Calculations::getAdsByOrientation(QList<Ads> ads) const {
    AdPictureShapes shapes = readAdPictures(ads);
    co_return co_await getAdsByOrientation(std::move(ads), std::move(shapes));
}

Calculations::AdPictureShapes Calculations::readAdPictures(const QList<Ads>& ads) const {
    // The shape of a picture is in its file's header: decoding every advertisement whole to
    // learn it took a start a fifth of a second of processor time, beside the interface and the
    // render threads. Only the picture the attract screen's first frame shows is decoded now,
    // at the size shown, so that it can be handed over; the others are decoded by their slides
    // after that frame.
    const QSize shownAt(qRound(ScreenMetrics::instance().width()), qRound(ScreenMetrics::instance().height()));
    const bool portrait = !GVariables::settingProvider().isLandscape();
    QList<std::optional<QString>> paths;
    paths.reserve(ads.size());
    for (const Ads& ad : ads) paths.append(ad.savedPath);
    std::function<AdPictureRead()> read = [paths = std::move(paths), shownAt, portrait] {
        AdPictureRead result;
        result.shapes.reserve(paths.size());
        for (const std::optional<QString>& path : paths) {
            AdPictureShape shape;
            if (path) {
                QImageReader reader(*path);
                const QSize size = reader.size();
                if (size.isValid()) {
                    shape.wide = size.width() >= size.height();
                } else {
                    const QString why = reader.errorString();
                    shape.error = why.isEmpty() ? QStringLiteral("The picture tells no size") : why;
                }
            }
            result.shapes.append(shape);
        }
        // The first that fits and decodes: one that does not is dropped, so the next is first.
        for (qsizetype i = 0; i < paths.size() && result.first < 0; ++i) {
            AdPictureShape& shape = result.shapes[i];
            if (!paths.at(i) || !shape.error.isEmpty() || shape.wide == portrait) continue;
            SavedPictures::Decoded decoded = SavedPictures::decode(*paths.at(i), shownAt);
            if (!decoded.error.isEmpty()) {
                shape.error = std::move(decoded.error);
                continue;
            }
            result.first = i;
            result.picture = std::move(decoded.picture);
            result.original = decoded.original;
        }
        return result;
    };
    return startOffThread(std::move(read));
}

QCoro::Task<QList<Ads>> Calculations::getAdsByOrientation(QList<Ads> ads, AdPictureShapes shapes) const {
    QList<Ads> kept;
    co_await loggedOnFailure(adsStage, [&]() -> QCoro::Task<void> {
        const AdPictureRead read = co_await shapes;
        if (read.shapes.size() != ads.size()) throw AppError(QStringLiteral("The pictures read are not those of the advertisements"));
        const bool portrait = !GVariables::settingProvider().isLandscape();
        for (qsizetype i = 0; i < ads.size(); ++i) {
            if (!ads[i].savedPath) continue;
            const AdPictureShape& shape = read.shapes.at(i);
            if (!shape.error.isEmpty()) {
                // One unreadable picture must not take the others off the attract screen.
                co_await logError(adsStage, shape.error, QStringLiteral("Advertisement picture dropped: %1").arg(*ads[i].savedPath));
                continue;
            }
            if (shape.wide == portrait) continue;
            // The screen shows the first fitting one at once: its picture is decoded already.
            if (kept.isEmpty() && i == read.first) AdPictures::handOver(*ads[i].savedPath, read.picture, read.original);
            kept.append(std::move(ads[i]));
        }
    });
    co_return kept;
}

QCoro::Task<void> Calculations::prepareForNewCustomer(bool popBeforePushing) {
    // Two ends of a session can meet (the order-done dialog closing as the idle countdown runs
    // out): the later one must not replace the attract screen the first opens, which a
    // customer may already be tapping, and with it the order they began.
    if (m_readying) {
        const QFuture<void> underWay = *m_readying;
        co_await underWay;
        co_return;
    }
    QPromise<void> done;
    done.start();
    m_readying = done.future();
    const auto finished = qScopeGuard([&] {
        m_readying.reset();
        done.finish();
    });
    co_await readyForNewCustomer(popBeforePushing);
}

QCoro::Task<void> Calculations::readyForNewCustomer(bool popBeforePushing) {
    // A failing step must never leave the last customer's basket or page for the next one.
    QList<Ads> ads;
    const std::exception_ptr adsFailure = co_await caughtFailure([&]() -> QCoro::Task<void> {
        if (homeAdsReader) ads = co_await homeAdsReader();
    });
    if (adsFailure) {
        co_await sendErrorLog(prepareStage, AppError::textOf(adsFailure));
        ads.clear();
    }

    QList<Ads> fitting;
    try {
        fitting = co_await getAdsByOrientation(ads);
    } catch (...) {
        // Already logged under the advertisements' stage.
    }

    const std::exception_ptr languageFailure =
        co_await caughtFailure(GVariables::languageService().initCustomerLanguages(std::nullopt));
    if (languageFailure) {
        co_await sendErrorLog(prepareStage, AppError::textOf(languageFailure));
        GVariables::settingProvider().setDeliveryType(GVariables::languageProvider().currentLanguage().dineIn);
    }

    // A sale accepted while the steps above waited keeps its basket and its pages.
    const bool refused = co_await NewCustomer::refusedWhileASaleRuns();
    if (refused) co_return;
    try {
        co_await GVariables::basketService().clearBasket();
    } catch (...) {
        // Already logged under "Clear Basket".
    }

    NavigationService& navigator = GVariables::navigator();
    if (popBeforePushing) navigator.pop();
    navigator.openAndRemoveOthers(KioskScreens::homeAdsView(fitting));
}
