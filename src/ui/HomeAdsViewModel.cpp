#include "ui/HomeAdsViewModel.h"

#include "core/Detached.h"
#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/NavigationService.h"
#include "core/SecureStorage.h"
#include "backend/EndOfDayService.h"
#include "backend/StepLog.h"
#include "models/DeviceInfoModel.h"
#include "payment/ccv/CCVPaymentService.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"
#include "ui/AdPictures.h"
#include "ui/DialogService.h"
#include "ui/FirstUseWarmUp.h"
#include "ui/KioskScreens.h"
#include "ui/MenuViewModel.h"
#include "ui/ProductDetailDialogModel.h"
#include "ui/basket/BasketScreenModel.h"
#include "state/BasketProvider.h"
#include "ui/WindowOf.h"
#include "util/AppError.h"

#include <QQmlEngine>
#include <memory>

HomeAdsViewModel::HomeAdsViewModel(QObject* parent) : QObject(parent) {
    m_holdTimer.setSingleShot(true);
    connect(&m_holdTimer, &QTimer::timeout, this, [this] {
        if (!m_route || m_route->isClosed()) return;
        GVariables::settingProvider().setInAdOrHome(true);
        // The next order's main screen is made while this screen waits for a customer (it reads
        // the menu as it is made): building some thirty cards took most of the main screen's open.
        GVariables::navigator().prepare(KioskScreens::mainScreen());
    });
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

void HomeAdsViewModel::open() { m_holdTimer.start(inAdOrHomeDelayMs); }

void HomeAdsViewModel::picturesDrawn() {
    static bool warmedUp = false;
    QQuickWindow* window = windowOf(this);
    if (warmedUp || !window) return;
    warmedUp = true;
    detached(warmUpFirstUses(window, qmlEngine(this)), QStringLiteral("First Use Warm Up"));
}

QCoro::Task<void> HomeAdsViewModel::warmUpFirstUses(QPointer<QQuickWindow> window, QPointer<QQmlEngine> engine) {
    QList<RouteSpec> screens{DialogService::addedToBasketRoute()};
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
    // The order start decides the hold from here; a late hold would keep it through the order.
    m_holdTimer.stop();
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
