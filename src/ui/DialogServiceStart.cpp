// The dialog of a failed start-up step and the sheets of the order start.
#include "ui/DialogService.h"

#include "state/Converter.h"
#include "core/Detached.h"
#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/NavigationService.h"
#include "core/RouteHandle.h"
#include "models/DeliveryTypesModel.h"
#include "models/PaymentTypes.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"
#include "ui/Theme.h"
#include "ui/HomeAdsViewModel.h"
#include "ui/KioskScreens.h"
#include "core/MediaPaths.h"
#include "ui/CurrentTexts.h"

#include <memory>

namespace {

// One tile of a sheet: what it shows and what its tap does.
struct SheetChoice {
    QString text;
    QUrl icon;
    std::function<QCoro::Task<void>()> action;
};

QUrl restaurantIcon() { return MediaPaths::url(QStringLiteral("assets/icons/basket/restaurant_menu.svg")); }
QUrl paymentCardIcon() { return MediaPaths::url(QStringLiteral("assets/icons/basket/payment_card.svg")); }

// The theme's background, light grey without one.
QColor sheetBackground() {
    const std::optional<SettingsModel>& settings = GVariables::settingProvider().settingsModel();
    const std::optional<KioskTheme> theme = settings ? settings->kioskThemeSettings.kioskTheme : std::nullopt;
    return GVariables::converter().getColorFromHex(theme ? theme->backgroundColor : std::nullopt).value_or(Theme::color(Theme::surface));
}

// A tile's action; the sheet takes no other tap until it has ended, whatever its outcome.
QCoro::Task<void> runChoice(std::function<QCoro::Task<void>()> action, std::shared_ptr<bool> busy) {
    const std::exception_ptr failure = co_await caughtFailure(action());
    *busy = false;
    if (failure) std::rethrow_exception(failure);
}

// The catalogue text a sheet shows as its title.
using SheetTitle = QString CurrentLanguageModel::*;

// Opens the sheet and completes with its result once it has closed. Its title follows the
// catalogue: a language chosen from the sheet's bar words it anew at once, under the language
// dialog and when the customer comes back to it. A failing action is logged under the stage and
// leaves the sheet open.
QCoro::Task<std::optional<bool>> openSheet(QString name, SheetTitle title, QList<SheetChoice> choices, QString stage) {
    QVariantList buttons;
    for (qsizetype i = 0; i < choices.size(); ++i)
        buttons.append(QVariantMap{{QStringLiteral("text"), choices.at(i).text},
                                   {QStringLiteral("icon"), choices.at(i).icon},
                                   {QStringLiteral("action"), QString::number(i)}});
    RouteSpec routeSpec = KioskScreens::orderStartSheet(name);
    routeSpec.properties.insert(QStringLiteral("title"), texts().*title);
    routeSpec.properties.insert(QStringLiteral("buttons"), buttons);
    routeSpec.properties.insert(QStringLiteral("backgroundColor"), sheetBackground());
    RouteHandle* route = GVariables::navigator().open(std::move(routeSpec));
    QObject::connect(&GVariables::languageProvider(), &LanguageProvider::changed, route,
                     [route, title] { route->setProperty(QStringLiteral("title"), texts().*title); });
    auto busy = std::make_shared<bool>(false);
    QObject::connect(route, &RouteHandle::triggered, route, [choices = std::move(choices), busy, stage](const QString& action) {
        bool ok = false;
        const int index = action.toInt(&ok);
        if (!ok || index < 0 || index >= choices.size() || *busy) return;
        *busy = true;
        detached(runChoice(choices.at(index).action, busy), stage);
    });
    const QVariant result = co_await route->closed();
    if (!result.isValid()) co_return std::nullopt;
    co_return result.toBool();
}

QCoro::Task<void> choosePaymentType(std::optional<QString> deliveryType, PaymentTypes type) {
    SettingProvider& settings = GVariables::settingProvider();
    settings.setDeliveryType(deliveryType);
    settings.setPaymentType(type);
    co_await HomeAdsViewModel::openMainScreen(std::move(type));
}

QCoro::Task<void> chooseOrderType(DeliveryTypesModel orderType, int defaultPaymentIndex, QList<PaymentTypes> paymentTypes,
                                  bool showPaymentTypes) {
    DialogService& dialogs = GVariables::dialogService();
    if (showPaymentTypes) {
        // Over this sheet, which stays for the customer to come back to.
        co_await dialogs.showBottomSheetSelectOrderPaymentType(orderType.value, std::move(paymentTypes));
        co_return;
    }
    SettingProvider& settings = GVariables::settingProvider();
    settings.setDeliveryType(orderType.value);
    // Without a default payment type the one chosen before stays.
    std::optional<PaymentTypes> chosen;
    if (defaultPaymentIndex >= 0 && defaultPaymentIndex < paymentTypes.size()) {
        chosen = paymentTypes.at(defaultPaymentIndex);
        settings.setPaymentType(chosen);
    }
    co_await HomeAdsViewModel::openMainScreen(std::move(chosen));
}

}  // namespace

QCoro::Task<bool> DialogService::showStartUpError(QString message) {
    const CurrentLanguageModel& t = texts();
    Frame frame{.header = t.error,
                .message = removeColons(message),
                .title = t.somethingWentWrong,
                .buttons = {{QStringLiteral("retry"), t.pleaseTryAgain, Theme::color(Theme::green), 344}},
                .barrierDismissible = false,
                .holdsCountdown = true};
    RouteHandle* route = openFrame(std::move(frame), [](RouteHandle* dialog, const QString& action) {
        if (action == QLatin1String("retry")) dialog->close(true);
    });
    const QVariant result = co_await route->closed();
    co_return result.toBool();
}

QCoro::Task<std::optional<bool>> DialogService::showBottomSheetSelectOrderType(QList<DeliveryTypesModel> orderTypes, int defaultPaymentIndex,
                                                                               QList<PaymentTypes> paymentTypes, bool showPaymentTypes) {
    QList<SheetChoice> choices;
    for (const DeliveryTypesModel& orderType : orderTypes)
        choices.append({.text = orderType.name.value_or(QStringLiteral("Unkown")),
                        .icon = restaurantIcon(),
                        .action = [=] { return chooseOrderType(orderType, defaultPaymentIndex, paymentTypes, showPaymentTypes); }});
    co_return co_await openSheet(QStringLiteral("orderTypeSheet"), &CurrentLanguageModel::howReceiveOrder, std::move(choices),
                                 QStringLiteral("Select Order Type"));
}

QCoro::Task<std::optional<bool>> DialogService::showBottomSheetSelectOrderPaymentType(std::optional<QString> deliveryType,
                                                                                      QList<PaymentTypes> paymentTypes) {
    QList<SheetChoice> choices;
    for (const PaymentTypes& type : paymentTypes)
        choices.append({.text = type.displayName.value_or(QString()),
                        .icon = paymentCardIcon(),
                        .action = [=] { return choosePaymentType(deliveryType, type); }});
    if (choices.isEmpty()) {
        // Without configured types the kiosk still takes orders, paid like cash.
        PaymentTypes fallback;
        fallback.displayName = QStringLiteral("Cash Hardcoded");
        choices.append({.text = QStringLiteral("Test (Hardcoded)"),
                        .icon = paymentCardIcon(),
                        .action = [=] { return choosePaymentType(deliveryType, fallback); }});
    }
    co_return co_await openSheet(QStringLiteral("paymentTypeSheet"), &CurrentLanguageModel::selectPaymentType, std::move(choices),
                                 QStringLiteral("Select Payment Type"));
}
