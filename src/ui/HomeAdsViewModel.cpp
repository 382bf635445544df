#include "ui/HomeAdsViewModel.h"

#include "core/Detached.h"
#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/NavigationService.h"
#include "core/SecureStorage.h"
#include "backend/EndOfDayService.h"
#include "backend/StepLog.h"
#include "models/DeviceInfoModel.h"
#include "payment/PaymentProgressModel.h"
#include "payment/ccv/CCVPaymentService.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"
#include "ui/AdPictures.h"
#include "ui/DialogService.h"
#include "ui/FirstUseWarmUp.h"
#include "ui/KioskScreens.h"
#include "ui/MenuViewModel.h"
#include "ui/NextFrame.h"
#include "ui/ProductDetailDialogModel.h"
#include "ui/SavedPictures.h"
#include "ui/basket/BasketScreenModel.h"
#include "state/BasketProvider.h"
#include "ui/WindowOf.h"
#include "util/AppError.h"
#include "util/FreeHeap.h"
#include "util/KioskEnding.h"

#include <QFuture>
#include <QPromise>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScopeGuard>
#include <QThreadPool>
#include <memory>
#include <optional>
#include <qcoro/qcorofuture.h>

namespace {

// The first-use warm-up, while it runs (once a process, after the first attract screen's first
// frame).
std::optional<QFuture<void>>& warmUpUnderWay() {
    static std::optional<QFuture<void>> underWay;
    return underWay;
}

}  // namespace

HomeAdsViewModel::HomeAdsViewModel(QObject* parent) : QObject(parent) {
    m_holdTimer.setSingleShot(true);
    connect(&m_holdTimer, &QTimer::timeout, this, [this] {
        if (!m_route || m_route->isClosed()) return;
        GVariables::settingProvider().setInAdOrHome(true);
        detached(prepareMainScreen(QPointer<HomeAdsViewModel>(this)), QStringLiteral("Prepare Main Screen"));
    });
    m_freeHeapTimer.setSingleShot(true);
    // Off the interface thread: a customer's tap meanwhile is not held up.
    connect(&m_freeHeapTimer, &QTimer::timeout, this, [] { QThreadPool::globalInstance()->start(&giveBackFreeHeap); });
}

QCoro::Task<void> HomeAdsViewModel::prepareMainScreen(QPointer<HomeAdsViewModel> self) {
    // Not while the warm-up draws: the two at once lifted the memory's peak by the main screen's
    // pictures and items on top of the warm-up's screens.
    if (const std::optional<QFuture<void>> warmUp = warmUpUnderWay()) co_await *warmUp;
    if (!self || self->m_starting || !self->m_route || self->m_route->isClosed()) co_return;
    // The next order's main screen is made while this screen waits for a customer (it reads
    // the menu as it is made): building some thirty cards took most of the main screen's open.
    GVariables::navigator().prepare(KioskScreens::mainScreen());
    // What the warm-up's screens and the main screen's making freed stayed resident: some 4 MB
    // in landscape 5 s after the attract screen showed.
    self->m_freeHeapTimer.start(self->freeHeapDelayMs);
}

void HomeAdsViewModel::classBegin() { AdPictures::provideTo(qmlEngine(this)); }

QObject* HomeAdsViewModel::route() const { return m_route; }

void HomeAdsViewModel::setRoute(QObject* route) {
    auto* handle = qobject_cast<RouteHandle*>(route);
    if (handle == m_route) return;
    m_route = handle;
    Q_EMIT routeChanged();
}

void HomeAdsViewModel::setStarting(bool starting) {
    if (starting == m_starting) return;
    m_starting = starting;
    Q_EMIT startingChanged();
}

void HomeAdsViewModel::open() {
    // The last customer's menu pictures decoded ahead and never shown go.
    SavedPictures::dropAhead();
    m_holdTimer.start(inAdOrHomeDelayMs);
}

void HomeAdsViewModel::picturesDrawn() {
    if (m_picturesDrawn) return;
    QQuickWindow* window = windowOf(this);
    if (!window) {
        // A picture decoded as the page was made comes before the page is in the window.
        auto* page = qobject_cast<QQuickItem*>(parent());
        if (page && !m_waitingForWindow) {
            m_waitingForWindow = true;
            connect(page, &QQuickItem::windowChanged, this, [this](QQuickWindow* now) {
                if (now) picturesDrawn();
            });
        }
        return;
    }
    m_picturesDrawn = true;
    detached(afterFirstFrame(QPointer<HomeAdsViewModel>(this), window, qmlEngine(this)), QStringLiteral("First Use Warm Up"));
}

bool HomeAdsViewModel::covers(const QString& savedPath) const { return AdPictures::covers(savedPath); }

void HomeAdsViewModel::setShown(bool shown) {
    if (shown == m_shown) return;
    m_shown = shown;
    Q_EMIT shownChanged();
}

QCoro::Task<void> HomeAdsViewModel::afterFirstFrame(QPointer<HomeAdsViewModel> self, QPointer<QQuickWindow> window, QPointer<QQmlEngine> engine) {
    // The frame being drawn as the pictures came may have left the scene before them.
    for (int frame = 0; frame < 2 && window; ++frame) {
        window->update();
        co_await nextFrameDrawn(window, FirstUseWarmUp::frameBound);
    }
    if (!self) co_return;
    self->setShown(true);
    static bool warmedUp = false;
    if (warmedUp) co_return;
    warmedUp = true;
    QPromise<void> done;
    done.start();
    warmUpUnderWay() = done.future();
    const auto finished = qScopeGuard([&done] {
        warmUpUnderWay().reset();
        done.finish();
    });
    co_await warmUpFirstUses(std::move(window), std::move(engine));
    // Its screens' pictures were not a customer's: the menu's are decoded ahead for them all the same.
    SavedPictures::dropAhead();
}

QCoro::Task<void> HomeAdsViewModel::warmUpFirstUses(QPointer<QQuickWindow> window, QPointer<QQmlEngine> engine) {
    // What Pay shows first, the spinner and then the payment progress dialog (over a progress
    // model of the warm-up's own, which follows no sale): their first showing loaded the
    // controls' module and the dialog's animations.
    PaymentProgressModel progress({});
    progress.refresh();
    QList<RouteSpec> screens{DialogService::addedToBasketRoute(), DialogService::fullScreenLoadingRoute(),
                             DialogService::paymentProgressRoute(&progress)};
    // Its icons take the texture atlas while it has room, and a texture of their own once it is
    // full: that kind of texture is drawn too.
    RouteSpec ownTexture;
    ownTexture.source = KioskScreens::qml(QStringLiteral("controls/OwnTexturePicture.qml"));
    screens.append(std::move(ownTexture));
    // The detail dialog of a product of the menu, and the basket sheet with that product as a
    // line of a basket of its own (the kiosk's stays as it is): their first opens made their
    // items for the first time and took about twice as long as later ones.
    std::optional<ProductModel> product;
    try {
        product = MenuViewModel::firstWithChoices(co_await MenuViewModel().fillCategories());
    } catch (...) {
        // Logged under "Fill Categories"; the screens are made on their first opens.
    }
    std::unique_ptr<ProductDetailDialogModel> detail;
    BasketProvider lines;
    std::unique_ptr<BasketScreenModel> basket;
    if (product) {
        detail = std::make_unique<ProductDetailDialogModel>(*product, false);
        screens.append(DialogService::productDetailRoute(detail.get()));
        ProductModel line = product->copy();
        line.quantity = 1;
        if (!line.portions.isEmpty()) {
            line.currentPortionId = line.portions.constFirst().id;
            line.price = line.portions.constFirst().price;
        }
        // Its line's picture shows the size the basket's lines are decoded ahead at.
        if (line.savedPath && !line.savedPath->isEmpty()) SavedPictures::showAlike(QStringLiteral("basket lines"), {*line.savedPath});
        lines.addItemToBasket(std::move(line));
        basket = std::make_unique<BasketScreenModel>(lines);
        RouteSpec sheet = KioskScreens::basketSheet();
        sheet.properties.insert(QStringLiteral("basket"), QVariant::fromValue<QObject*>(basket.get()));
        screens.append(std::move(sheet));
    }
    co_await FirstUseWarmUp::draw(std::move(window), std::move(engine), std::move(screens));
}

void HomeAdsViewModel::tap() {
    if (m_starting) return;
    setStarting(true);
    // While the customer chooses the order and payment types, the menu's pictures the main
    // screen does not show at first are decoded, for the categories they will open.
    SavedPictures::decodeAhead();
    // The order start decides the hold from here; a late hold would keep it through the order.
    m_holdTimer.stop();
    m_freeHeapTimer.stop();
    detached(startOrder(QPointer<HomeAdsViewModel>(this)), QStringLiteral("Check Settings"));
}

QCoro::Task<void> HomeAdsViewModel::startOrder(QPointer<HomeAdsViewModel> self) {
    co_await checkSettings();
    // Once the main screen is open the countdown runs for the order; otherwise the customer is
    // still at the attract screen. The stack has finished changing when the order start ends.
    if (!GVariables::navigator().holds(KioskScreens::mainScreen().source)) GVariables::settingProvider().setInAdOrHome(true);
    if (self) self->setStarting(false);
}

QCoro::Task<std::optional<bool>> HomeAdsViewModel::checkSettings() {
    std::exception_ptr failure;
    try {
        const std::optional<DeviceInfoModel> device = co_await GVariables::secureStorage().getDeviceInfoModel();

        std::optional<WorkPeriodsModel> period;
        const std::exception_ptr periodFailure = co_await caughtFailure([&period]() -> QCoro::Task<void> {
            EndOfDayService endOfDay;
            period = co_await endOfDay.getEndOfDayInfo();
        });
        // The point of sale could not say: the order goes on.
        if (periodFailure) co_await sendStepLog(QStringLiteral("End Of Day Error"), std::nullopt, std::nullopt, AppError::textOf(periodFailure));

        SettingProvider& settings = GVariables::settingProvider();
        settings.setInAdOrHome(false);
        const std::optional<QString> start = period ? period->startDate : std::nullopt;
        const std::optional<QString> end = period ? period->endDate : std::nullopt;
        if (start != end) {
            detached(GVariables::dialogService().showErrorDialog(GVariables::languageProvider().currentLanguage().endOfDayError),
                     QStringLiteral("End Of Day Error"));
            co_return false;
        }
        if (!device) co_return false;

        const QList<PaymentTypes> paymentTypes = device->paymentTypes.value_or(QList<PaymentTypes>());
        int defaultIndex = -1;
        for (qsizetype i = 0; i < paymentTypes.size(); ++i) {
            if (paymentTypes.at(i).name == device->defaultPaymentType) {
                defaultIndex = static_cast<int>(i);
                break;
            }
        }
        const bool showPaymentTypes = device->showPaymentTypes.value_or(true);
        DialogService& dialogs = GVariables::dialogService();
        if (device->showDeliveryTypes.value_or(false)) {
            const QList<DeliveryTypesModel> orderTypes = device->deliveryTypes.value_or(QList<DeliveryTypesModel>());
            co_return co_await dialogs.showBottomSheetSelectOrderType(orderTypes, defaultIndex, paymentTypes, showPaymentTypes);
        }

        const std::optional<QString> deliveryType = device->defaultDeliveryType;
        settings.setDeliveryType(deliveryType);
        if (showPaymentTypes) co_return co_await dialogs.showBottomSheetSelectOrderPaymentType(deliveryType, paymentTypes);

        // Without a payment type of that name the one chosen before stays, and the main screen opens.
        std::optional<PaymentTypes> chosen;
        if (defaultIndex >= 0) {
            chosen = paymentTypes.at(defaultIndex);
            settings.setPaymentType(chosen);
        }
        co_await openMainScreen(std::move(chosen));
        co_return true;
    } catch (const KioskEnding&) {
        throw;  // the kiosk ends under the order start: no failure of it
    } catch (...) {
        failure = std::current_exception();
    }
    co_await sendStepLog(QStringLiteral("Check Settings"), std::nullopt, std::nullopt, AppError::textOf(failure));
    co_return false;
}

QCoro::Task<void> HomeAdsViewModel::openMainScreen(std::optional<PaymentTypes> chosen) {
    if (chosen && chosen->paymentKind == PaymentTypeEnum::ccv) {
        co_await GVariables::ccvPaymentService().checkCCVTerminalStatus();
        co_return;
    }
    GVariables::settingProvider().setInAdOrHome(false);
    GVariables::navigator().openAndRemoveOthers(KioskScreens::mainScreen());
}
