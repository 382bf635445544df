/*
 * Runs a choice dialog from two functions handed in by its maker: one builds the list, the other
 * acts on a tapped index. The list is kept between notifications, so QML's reads of entries and
 * count do not build it again. Sizes come from static functions that take the screen and platform
 * as arguments, and the members only supply the live values.
 */
#include "ui/ChoiceDialogModel.h"

#include "core/Detached.h"
#include "core/GVariables.h"
#include "platform/PlatformProfile.h"
#include "core/RouteHandle.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"
#include "ui/ScreenMetrics.h"

#include <QVariantMap>

namespace {

QSizeF screenSize() {
    const ScreenMetrics& m = ScreenMetrics::instance();
    return {m.width(), m.height()};
}

bool tabletRules() { return platformProfile() == PlatformProfile::Tablet; }

// The log stage of a choice that failed.
QString stageOf(ChoiceDialogModel::Kind kind) {
    switch (kind) {
    case ChoiceDialogModel::Kind::Language:
        return QStringLiteral("Change Language");
    case ChoiceDialogModel::Kind::PaymentType:
        return QStringLiteral("Change Payment Type");
    case ChoiceDialogModel::Kind::DeliveryType:
        return QStringLiteral("Change Delivery Type");
    }
    return {};
}

}  // namespace

ChoiceDialogModel::ChoiceDialogModel(Kind kind, QString title, std::function<QList<Choice>()> build,
                                     std::function<QCoro::Task<void>(int, QPointer<RouteHandle>)> choose, QObject* parent)
    : QObject(parent), m_kind(kind), m_title(std::move(title)), m_build(std::move(build)), m_choose(std::move(choose)) {
    // Called without a check, so build must hold a function; an empty std::function would throw
    // here. An empty choose is allowed and makes taps do nothing.
    m_choices = m_build();
    connect(&GVariables::settingProvider(), &SettingProvider::changed, this, &ChoiceDialogModel::refresh);
    connect(&GVariables::languageProvider(), &LanguageProvider::changed, this, &ChoiceDialogModel::refresh);
    // A new screen size alters only panelSize and buttonSize, so QML is told to read again without
    // rebuilding the choices.
    connect(&ScreenMetrics::instance(), &ScreenMetrics::changed, this, &ChoiceDialogModel::changed);
}

void ChoiceDialogModel::refresh() {
    m_choices = m_build();
    Q_EMIT changed();
}

QVariantList ChoiceDialogModel::entries() const {
    QVariantList list;
    for (const Choice& c : m_choices)
        list.append(QVariantMap{{QStringLiteral("text"), c.text},
                                {QStringLiteral("icon"), c.icon},
                                {QStringLiteral("picture"), c.picture},
                                {QStringLiteral("selected"), c.selected}});
    return list;
}

QSizeF ChoiceDialogModel::panelSize() const { return panelSize(m_kind, count(), screenSize(), tabletRules()); }

QSizeF ChoiceDialogModel::buttonSize() const { return buttonSize(screenSize(), tabletRules()); }

void ChoiceDialogModel::choose(int index) {
    // The check uses the current list, which may have become shorter since the tapped button was
    // drawn.
    if (index < 0 || index >= count() || !m_choose) return;
    detached(m_choose(index, m_route), stageOf(m_kind));
}

void ChoiceDialogModel::close() {
    // The QPointer is null before attach and after the route is destroyed; close then does
    // nothing.
    if (m_route) m_route->close();
}

QSizeF ChoiceDialogModel::panelSize(Kind kind, int entries, QSizeF screen, bool tablet) {
    const double longest = qMax(screen.width(), screen.height());
    const double shortest = qMin(screen.width(), screen.height());
    switch (kind) {
    case Kind::Language:
        return tablet ? QSizeF(longest * 0.45, shortest * 0.46) : QSizeF(longest * 0.3, shortest * 0.35);
    case Kind::PaymentType: {
        // Five or more entries need a third row of buttons. On a 1920 x 1080 tablet, four entries
        // give a height of 0.39 * 1080 = 421.2 and five give 594, both 864 wide.
        const bool tall = entries >= 5;
        const double height = tablet ? (tall ? 0.55 : 0.39) : (tall ? 0.47 : 0.32);
        return {longest * (tablet ? 0.45 : 0.3), shortest * height};
    }
    case Kind::DeliveryType:
        return tablet ? QSizeF(longest * 0.45, shortest * 0.32) : QSizeF(longest * 0.33, shortest * 0.3);
    }
    return {};
}

QSizeF ChoiceDialogModel::buttonSize(QSizeF screen, bool tablet) {
    // The button height is a share of the longer side whatever the orientation.
    const double longest = qMax(screen.width(), screen.height());
    // Half of a 0.45 or 0.3 panel width, less 40. With a longer side of 1920, a tablet gets 432 -
    // 40 = 392 by 96.
    return {longest * (tablet ? 0.45 : 0.3) * 0.5 - 40, longest * (tablet ? 0.05 : 0.04)};
}
