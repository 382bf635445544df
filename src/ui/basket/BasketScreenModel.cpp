/*
 * Turns the basket, settings, language and screen states into the texts, colours and sizes of the
 * basket page, and runs its Pay buttons. Values are computed when read; a notification from one of
 * those states only raises the revision and emits changed, upon which the page's bindings read
 * again. Both buttons end in pay(), which goes through an optional confirmation to the basket
 * service; the landscape one checks the payment type first.
 */
#include "ui/basket/BasketScreenModel.h"

#include "state/Converter.h"
#include "core/Detached.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "platform/PlatformProfile.h"
#include "core/RouteHandle.h"
#include "state/BasketProvider.h"
#include "backend/BasketService.h"
#include "state/LanguageProvider.h"
#include "ui/Theme.h"
#include "state/SettingProvider.h"
#include "ui/DialogService.h"
#include "ui/ScreenMetrics.h"
#include "ui/basket/BasketLineListModel.h"

#include <functional>
#include <memory>

namespace {

const QString basketStage = QStringLiteral("Basket");
constexpr QRgb defaultBackground = Theme::surfaceFaint;

// The amount in round-trip form: the price helper does the one rounding.
QString withCurrency(double amount) {
    // 17 significant digits restore any finite double exactly, so 0.1 + 0.2 goes over as
    // 0.30000000000000004 instead of being rounded here already.
    return GVariables::converter().getPriceWithCurrency(QString::number(amount, 'g', 17));
}

}  // namespace

BasketScreenModel::BasketScreenModel(QObject* parent) : BasketScreenModel(GVariables::basketProvider(), parent) {}

// m_lines is built from m_basket, which must therefore stay declared before it. The list is a
// child of this object and is deleted with it.
BasketScreenModel::BasketScreenModel(BasketProvider& basket, QObject* parent)
    : QObject(parent), m_basket(basket), m_lines(new BasketLineListModel(m_basket, this)) {
    connect(&m_basket, &BasketProvider::changed, this, &BasketScreenModel::redraw);
    connect(&GVariables::settingProvider(), &SettingProvider::changed, this, &BasketScreenModel::redraw);
    connect(&GVariables::languageProvider(), &LanguageProvider::changed, this, &BasketScreenModel::redraw);
    connect(&ScreenMetrics::instance(), &ScreenMetrics::changed, this, &BasketScreenModel::redraw);
}

QObject* BasketScreenModel::linesObject() const { return m_lines; }

void BasketScreenModel::redraw() {
    ++m_revision;
    Q_EMIT changed();
}

QColor BasketScreenModel::backgroundColor() const {
    const std::optional<SettingsModel>& settings = GVariables::settingProvider().settingsModel();
    std::optional<QString> hex;
    if (settings && settings->kioskThemeSettings.kioskTheme) hex = settings->kioskThemeSettings.kioskTheme->backgroundColor;
    // A missing theme, a missing colour and a colour the converter yields nothing for all end at
    // the default.
    return GVariables::converter().getColorFromHex(hex).value_or(QColor::fromRgba(defaultBackground));
}

QString BasketScreenModel::deliveryTypeText() const { return GVariables::settingProvider().deliveryType(); }

QString BasketScreenModel::paymentTypeText() const {
    const std::optional<PaymentTypes>& type = GVariables::settingProvider().paymentType();
    if (type && type->displayName) return *type->displayName;
    return QStringLiteral("Cash");
}

QString BasketScreenModel::totalText() const { return withCurrency(m_basket.getTotalPrice()); }

bool BasketScreenModel::showTax() const {
    const std::optional<SettingsModel>& settings = GVariables::settingProvider().settingsModel();
    return settings && settings->generalSettings.showVat.value_or(false);
}

QString BasketScreenModel::taxText() const { return withCurrency(m_basket.getTotalTax()); }

QString BasketScreenModel::grandTotalText() const {
    const std::optional<SettingsModel>& settings = GVariables::settingProvider().settingsModel();
    // Without settings the prices count as including the tax.
    const std::optional<bool> included = settings ? settings->generalSettings.vatStatus : std::optional<bool>(true);
    // Missing settings and an unset vatStatus differ: the first counts as tax included, the second
    // as not included.
    return withCurrency(m_basket.getGrandTotal(included.value_or(false)));
}

int BasketScreenModel::totalsFontSize() const { return platformProfile() == PlatformProfile::Desktop ? 24 : 18; }

QVariantMap BasketScreenModel::sizes() const {
    const ScreenMetrics& m = ScreenMetrics::instance();
    QVariantMap sizes{{QStringLiteral("quantityColumn"), m.w(0.11)},
                      {QStringLiteral("totalColumn"), m.w(0.2)},
                      {QStringLiteral("actionsColumn"), m.w(0.1)}};
    if (m_landscape) {
        sizes.insert(QStringLiteral("productColumn"), m.w(0.265));
        sizes.insert(QStringLiteral("picture"), 100.0);
        sizes.insert(QStringLiteral("nameColumn"), m.w(0.2) - 120);
        sizes.insert(QStringLiteral("strip"), m.h(0.03));
        // Panel and side column share the full width: 0.74 + 0.26 = 1.
        sizes.insert(QStringLiteral("panel"), m.w(0.74));
        sizes.insert(QStringLiteral("sideColumn"), m.w(0.26));
        sizes.insert(QStringLiteral("sideGap"), m.h(0.05));
        sizes.insert(QStringLiteral("sideButton"), m.h(0.13));
    } else {
        sizes.insert(QStringLiteral("productColumn"), m.w(0.5));
        sizes.insert(QStringLiteral("picture"), 150.0);
        // The name gets what the picture's 150 pixels and 20 more leave: if half the width is 540,
        // that is 370.
        sizes.insert(QStringLiteral("nameColumn"), m.w(0.5) - 170);
        // The footer's height equals its two bands together: 0.11 + 0.09 = 0.2.
        sizes.insert(QStringLiteral("footer"), m.h(0.2));
        sizes.insert(QStringLiteral("infoBand"), m.h(0.11));
        sizes.insert(QStringLiteral("buttonBand"), m.h(0.09));
    }
    return sizes;
}

// Equal sides count as portrait. Resizes that keep the orientation cause no redraw, as only the
// orientation is stored.
void BasketScreenModel::setSpace(double width, double height) {
    const bool landscape = width > height;
    if (landscape == m_landscape) return;
    m_landscape = landscape;
    redraw();
}

void BasketScreenModel::changeDeliveryType() {
    detached(GVariables::dialogService().showChangeDeliveryType(), QStringLiteral("Change Delivery Type"));
}

void BasketScreenModel::changePaymentType() {
    detached(GVariables::dialogService().showChangePaymentType(), QStringLiteral("Change Payment Type"));
}

void BasketScreenModel::back() {
    // m_route is a QPointer, so a route that was not attached or is already destroyed makes this
    // do nothing.
    if (m_route) m_route->close();
}

void BasketScreenModel::payPressed() { detached(pay(), basketStage); }

void BasketScreenModel::landscapePayPressed() { detached(payFunction(), basketStage); }

// Members are used only before the first wait. After it the coroutine works on its own locals and
// the global services, because the page may be gone by then; added steps must keep to that.
QCoro::Task<void> BasketScreenModel::pay() {
    // A second press while the order is sent, or while its confirmation is open, does nothing.
    const std::shared_ptr<bool> confirming = m_confirming;
    if (*confirming || GVariables::basketService().sending()) co_return;
    const std::optional<DeviceInfoModel>& device = GVariables::settingProvider().deviceInfo();
    // An unset confirmation differs from true as well, so only an explicit true asks first.
    if (!device || device->confirmation != true) {
        co_await GVariables::basketService().syncBasketToApi();
        co_return;
    }
    *confirming = true;
    // The guard clears the flag on every way out, an exception included. It lives until the
    // coroutine ends, so the flag also covers the send that follows a Yes.
    struct Confirming {
        std::shared_ptr<bool> flag;
        ~Confirming() { *flag = false; }
    } open{confirming};
    // Shared with the dialog's callback, so the answer stays valid whichever of the two ends
    // first.
    auto confirmed = std::make_shared<bool>(false);
    // A named action: this compiler destroys a temporary built inside a co_await expression twice.
    std::function<void()> onYes = [confirmed] {
        *confirmed = true;
        // The confirmation is the top page while its own button is pressed.
        GVariables::navigator().pop();
    };
    QString question = GVariables::languageProvider().currentLanguage().areYouSure;
    co_await GVariables::dialogService().showConfirmationDialog(std::move(question), std::move(onYes));
    // A confirmation left without Yes keeps the answer false, and nothing is sent.
    if (*confirmed) co_await GVariables::basketService().syncBasketToApi();
}

// The desktop profile refuses nothing, and neither does a missing payment type.
bool BasketScreenModel::landscapePayRefused() {
    if (platformProfile() == PlatformProfile::Desktop) return false;
    const std::optional<PaymentTypes>& type = GVariables::settingProvider().paymentType();
    return type && type->paymentKind == PaymentTypeEnum::worldlineTim;
}

QCoro::Task<void> BasketScreenModel::payFunction() {
    if (landscapePayRefused()) co_return;
    co_await pay();
}
