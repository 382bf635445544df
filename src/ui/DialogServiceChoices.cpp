// The language, payment-type and delivery-type dialogs of the ordering pages.
#include "ui/DialogService.h"

#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "core/RouteHandle.h"
#include "core/SecureStorage.h"
#include "backend/LanguageService.h"
#include "db/DatabaseHelper.h"
#include "models/DeviceInfoModel.h"
#include "payment/ccv/CCVPaymentService.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"
#include "ui/ChoiceDialogModel.h"
#include "ui/KioskScreens.h"
#include "core/MediaPaths.h"
#include "ui/CurrentTexts.h"

namespace {

using Choice = ChoiceDialogModel::Choice;


QUrl asset(const QString& path) { return MediaPaths::url(path); }
QUrl paymentCardIcon() { return asset(QStringLiteral("assets/icons/basket/payment_card.svg")); }

// Tolerates a dialog that is gone or already closed. Either can happen while a choice waits for
// its work, because a tap outside may dismiss the dialog in the meantime.
void closeIfOpen(const QPointer<RouteHandle>& dialog) {
    if (dialog && !dialog->isClosed()) dialog->close();
}

// Opens the dialog and completes when it has closed; the model lives as long as its route.
QCoro::Task<void> openChoiceDialog(ChoiceDialogModel* model) {
    RouteSpec routeSpec;
    routeSpec.source = KioskScreens::qml(QStringLiteral("dialogs/ChoiceDialog.qml"));
    routeSpec.kind = RouteKind::Dialog;
    routeSpec.dismissible = true;
    routeSpec.properties.insert(QStringLiteral("choices"), QVariant::fromValue<QObject*>(model));
    RouteHandle* route = GVariables::navigator().open(std::move(routeSpec));
    // The route exists only once open has returned, so the model gets its owner here. Both steps
    // come before the wait below, which lasts as long as the dialog is up.
    model->setParent(route);
    model->attach(route);
    co_await route->closed();
}

// Switches the customer language and carries the delivery type over. That type is stored as
// displayed text, so the old wording has to be compared to learn which choice it was.
QCoro::Task<void> chooseLanguage(std::optional<QString> languageCode, QPointer<RouteHandle> dialog) {
    SettingProvider& settings = GVariables::settingProvider();
    // These three are copies taken before the wait, since the switch changes both the stored
    // delivery type and the catalogue that texts() reads.
    const QString chosen = settings.deliveryType();
    const QString takeAwayBefore = texts().takeAway;
    const QString dineInBefore = texts().dineIn;
    co_await GVariables::languageService().initCustomerLanguages(languageCode);
    // The switch resets the delivery type to dine in; the customer's choice stays, in the
    // words of the language now current.
    SettingProvider& now = GVariables::settingProvider();
    // Three cases: the old takeaway text is stored again in the new language's words, the old
    // dine-in text is left to the reset, and a text that matches neither is put back unchanged.
    if (chosen == takeAwayBefore)
        now.setDeliveryType(texts().takeAway);
    else if (chosen != dineInBefore)
        now.setDeliveryType(chosen);
    // A failing switch throws past this line, so the dialog is not closed here.
    closeIfOpen(dialog);
}

// Stores the tapped payment type at once, then closes the dialog. A ccv type first waits for the
// terminal check, while other kinds close it without waiting.
QCoro::Task<void> choosePaymentType(PaymentTypes entry, QPointer<RouteHandle> dialog) {
    SettingProvider& settings = GVariables::settingProvider();
    const std::optional<PaymentTypes>& current = settings.paymentType();
    // A copy through the JSON form; without a choice, a payment type with every field empty.
    PaymentTypes previous = PaymentTypes::fromJson(current ? current->toJson() : Json::object());
    // Must follow the copy above: afterwards the settings hold the new entry, and the terminal
    // check needs the earlier choice.
    settings.setPaymentType(entry);
    if (entry.paymentKind == PaymentTypeEnum::ccv)
        co_await GVariables::ccvPaymentService().checkCCVTerminalStatus(std::move(previous), dialog);
    closeIfOpen(dialog);
}

// Nothing is awaited here. The co_return makes this a coroutine, so it hands back a task as the
// other two choice functions do.
QCoro::Task<void> chooseDeliveryType(QString text, QPointer<RouteHandle> dialog) {
    GVariables::settingProvider().setDeliveryType(text);
    closeIfOpen(dialog);
    co_return;
}

}  // namespace

QCoro::Task<void> DialogService::showChangeLanguage() {
    const LanguageModel languages = co_await GVariables::dbHelper().getLanguagesFromDb();
    // An entry without a language is kept as an empty one instead of being skipped, so a tile's
    // position stays the position that choose looks up.
    QList<std::optional<Language>> entries;
    for (const CustomerLanguages& customer : languages.customerLanguages.value_or(QList<CustomerLanguages>()))
        entries.append(customer.language);
    // Reads the locale and flag paths at each call, so a later call marks the language current by
    // then.
    auto build = [entries] {
        QList<Choice> choices;
        const QString locale = GVariables::languageProvider().locale();
        for (const std::optional<Language>& language : entries) {
            // An entry without a code shows "-" and is not marked as selected, since an empty
            // optional never equals a string.
            const std::optional<QString> code = language ? language->languagecode : std::nullopt;
            const std::optional<QString> flag = language ? language->languageflag : std::nullopt;
            choices.append({.text = code ? code->toUpper() : QStringLiteral("-"),
                            .picture = asset(GVariables::mediaPaths().getFlagPath(flag)),
                            .selected = code == locale});
        }
        return choices;
    };
    // The index must be a position in the list build returned, as QList::at requires. This is a
    // plain lambda that copies the code into chooseLanguage's parameters, so the running task does
    // not depend on the captured list.
    auto choose = [entries](int index, QPointer<RouteHandle> dialog) {
        const std::optional<Language>& language = entries.at(index);
        return chooseLanguage(language ? language->languagecode : std::nullopt, std::move(dialog));
    };
    auto* model = new ChoiceDialogModel(ChoiceDialogModel::Kind::Language, texts().selectLanguage, build, choose);
    co_await openChoiceDialog(model);
}

QCoro::Task<void> DialogService::showChangePaymentType() {
    const std::optional<DeviceInfoModel> device = co_await GVariables::secureStorage().getDeviceInfoModel();
    QList<PaymentTypes> entries;
    // Absent device info and absent payment types both leave the list empty, which leads to the
    // fallback below.
    if (device && device->paymentTypes) entries = *device->paymentTypes;
    if (entries.isEmpty()) {
        // Without configured types the kiosk still offers one, paid like cash.
        PaymentTypes fallback;
        // Only the name is set; the other fields keep their defaults.
        fallback.displayName = QStringLiteral("Test (Hardcoded)");
        entries.append(fallback);
    }
    auto build = [entries] {
        QList<Choice> choices;
        const std::optional<PaymentTypes>& current = GVariables::settingProvider().paymentType();
        // The current choice is recognised by its display name alone, so types sharing a name are
        // marked together.
        const std::optional<QString> chosenName = current ? current->displayName : std::nullopt;
        for (const PaymentTypes& type : entries)
            choices.append({.text = type.displayName.value_or(QString()),
                            .icon = paymentCardIcon(),
                            .selected = chosenName == type.displayName});
        return choices;
    };
    // The entry is passed by value and so outlives the list while the terminal check runs.
    auto choose = [entries](int index, QPointer<RouteHandle> dialog) { return choosePaymentType(entries.at(index), std::move(dialog)); };
    auto* model = new ChoiceDialogModel(ChoiceDialogModel::Kind::PaymentType, texts().changePaymentType, build, choose);
    co_await openChoiceDialog(model);
}

QCoro::Task<void> DialogService::showChangeDeliveryType() {
    // The order of the two tiles is fixed, because choose takes index 0 as dine in and any other
    // index as takeaway.
    auto build = [] {
        const CurrentLanguageModel& t = texts();
        // Compared as text, so a tile is marked only while the stored choice is in the current
        // language's words; chooseLanguage rewrites it to keep that true.
        const QString& chosen = GVariables::settingProvider().deliveryType();
        return QList<Choice>{
            {.text = t.dineIn, .icon = asset(QStringLiteral("assets/icons/basket/restaurant_menu.svg")), .selected = chosen == t.dineIn},
            {.text = t.takeAway, .icon = asset(QStringLiteral("assets/icons/basket/food_bank.svg")), .selected = chosen == t.takeAway}};
    };
    // The texts of the catalogue current at the tap.
    auto choose = [](int index, QPointer<RouteHandle> dialog) {
        return chooseDeliveryType(index == 0 ? texts().dineIn : texts().takeAway, std::move(dialog));
    };
    auto* model = new ChoiceDialogModel(ChoiceDialogModel::Kind::DeliveryType, texts().changeDeliveryTyoe, build, choose);
    co_await openChoiceDialog(model);
}
