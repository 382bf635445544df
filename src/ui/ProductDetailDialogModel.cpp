/*
 * Answers the QML form's reads from a working copy of the product held by a ProductDetailProvider.
 * Taps arrive as section and tag indexes, are looked up in that copy through groupAt and tagAt,
 * and become provider calls. A changed signal from the provider or a direct redraw then raises the
 * revision, so that the form reads again. The product and tag pictures are settled once in the
 * constructor, texts and sizes at each read. Adding runs as a coroutine that validates the tag
 * groups, then either shows a requirement dialog or sends a basket line, and closes the dialog
 * only once the basket call has succeeded.
 */
#include "ui/ProductDetailDialogModel.h"

#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/NavigationService.h"
#include "platform/PlatformProfile.h"
#include "core/RouteHandle.h"
#include "backend/BasketService.h"
#include "state/LanguageProvider.h"
#include "state/ProductDetailProvider.h"
#include "state/SettingProvider.h"
#include "ui/DialogService.h"
#include "ui/SavedPictures.h"
#include "core/MediaPaths.h"
#include "ui/MenuViewModel.h"
#include "ui/ScreenMetrics.h"
#include "core/ScrollController.h"
#include "state/Converter.h"
#include "core/Detached.h"
#include "ui/CurrentTexts.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTimer>
#include <algorithm>
#include <exception>

namespace {

bool desktop() { return platformProfile() == PlatformProfile::Desktop; }

// A local picture that can be shown, else none.
std::optional<QUrl> localPicture(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) return std::nullopt;
    // canRead checks that the contents look like a supported format, so a damaged or foreign file
    // counts as no picture even though it exists.
    if (!QImageReader(path).canRead()) return std::nullopt;
    return QUrl::fromLocalFile(path);
}

QUrl placeholder() { return MediaPaths::url(GVariables::mediaPaths().placeHolder); }

// The product's own picture, its decode begun while the dialog is made, else the placeholder.
QUrl productPicture(const QString& path) {
    if (!localPicture(path)) return placeholder();
    // The prepared picture is kept under its path and this size. The item must request the same
    // size, or the provider decodes the file a second time.
    return SavedPictures::firstFrameAddress(path, ScreenMetrics::instance().productDetailPictureSize());
}

// "+ " and the price with currency, only for a price above 0.
QString extraPrice(const std::optional<double>& price) {
    // A missing price counts as 0 and gives an empty text; past this line the optional surely
    // holds a value. A price of 1.5 goes to the converter as "1.50".
    if (price.value_or(0.0) <= 0.0) return {};
    return QStringLiteral("+ ") + GVariables::converter().getPriceWithCurrency(QString::number(*price, 'f', 2));
}

QList<DialogService::TagRequirement> minLines(const QList<MinRequirementForOrderTag>& list) {
    QList<DialogService::TagRequirement> lines;
    for (const MinRequirementForOrderTag& r : list) lines.append({r.groupName, static_cast<int>(r.minValue)});
    return lines;
}

QList<DialogService::TagRequirement> maxLines(const QList<MaxRequirementForOrderTag>& list) {
    QList<DialogService::TagRequirement> lines;
    for (const MaxRequirementForOrderTag& r : list) lines.append({r.groupName, static_cast<int>(r.maxValue)});
    return lines;
}

}  // namespace

ProductDetailDialogModel::ProductDetailDialogModel(ProductModel product, bool isEdit, QObject* parent)
    : QObject(parent),
      m_passed(std::move(product)),
      m_isEdit(isEdit),
      m_provider(new ProductDetailProvider(this)),
      m_wasLandscape(GVariables::settingProvider().isLandscape()) {
    // The provider works on a copy, so m_passed keeps the line as it was when the dialog opened;
    // addToBasket needs that as the old line to replace.
    m_provider->setCurrentProduct(m_passed.copy());
    // The quantity row's first build: a basket line's quantity, else 1 (no notification).
    if (m_isEdit)
        m_provider->getProductQuantityInProdProv();
    else
        m_provider->initQuantity();

    const ProductModel& current = *m_provider->currentProduct();
    m_pictureUrl = productPicture(current.savedPath.value_or(QString()));
    for (const OrderTagModel& link : current.orderTags) {
        QList<QUrl> pictures;
        if (link.tagGroup && link.tagGroup->tags)
            for (const Tags& t : *link.tagGroup->tags) {
                const QString path = t.displayPicture.value_or(QString());
                // An empty path leaves the square empty; a file that cannot be shown gives way
                // to the placeholder.
                pictures.append(path.isEmpty() ? QUrl() : localPicture(path) ? SavedPictures::address(path) : placeholder());
            }
        // A link without a group or tags still adds an empty list, which keeps the outer index
        // equal to the section index that tag() looks up.
        m_tagPictures.append(pictures);
    }
    resetSections();

    connect(m_provider, &ProductDetailProvider::changed, this, &ProductDetailDialogModel::redraw);
    connect(&GVariables::settingProvider(), &SettingProvider::changed, this, [this] {
        // A new orientation builds the other layout, whose sections start afresh.
        if (landscape() != m_wasLandscape) {
            // Remembered at once, so that a later settings change in the same orientation only
            // redraws and leaves the customer's open sections alone.
            m_wasLandscape = landscape();
            resetSections();
        }
        redraw();
    });
}

ProductDetailDialogModel::~ProductDetailDialogModel() = default;

void ProductDetailDialogModel::redraw() {
    // Raised before the signal, so that whoever reads the revision on changed() already finds a
    // new value.
    ++m_revision;
    Q_EMIT changed();
}

// Gives both lists one entry per order tag link. They must stay equally long, because
// setSectionOpen checks its index against m_open alone and then writes to both.
void ProductDetailDialogModel::resetSections() {
    const qsizetype n = m_provider->currentProduct()->orderTags.size();
    m_expanded = QList<bool>(n, false);
    m_open.clear();
    for (const OrderTagModel& link : m_provider->currentProduct()->orderTags)
        m_open.append(link.tagGroup && link.tagGroup->showOpened.value_or(false));
}

QObject* ProductDetailDialogModel::scrollControllerObject() const { return m_provider->scrollController(); }

bool ProductDetailDialogModel::landscape() const { return GVariables::settingProvider().isLandscape(); }

QString ProductDetailDialogModel::cancelText() const { return texts().cancel; }
QString ProductDetailDialogModel::addText() const { return m_isEdit ? texts().update : texts().add; }
QString ProductDetailDialogModel::quantityLabel() const { return texts().quantity; }
QString ProductDetailDialogModel::portionsLabel() const { return texts().portions; }

QString ProductDetailDialogModel::quantityText() const {
    const qint64 n = m_isEdit ? m_provider->getProductQuantityInProdProv() : m_provider->quantity();
    return QString::number(n) + QStringLiteral("  ") + texts().quantity;
}

QString ProductDetailDialogModel::name() const { return m_provider->currentProduct()->displayName.value_or(QString()); }

QString ProductDetailDialogModel::description() const {
    return GVariables::converter().htmlStringDecode(m_provider->currentProduct()->desc.value_or(QString()));
}

// An allergen id without a known picture path is skipped, so the result can be shorter than the
// product's allergen list.
QVariantList ProductDetailDialogModel::allergenUrls() const {
    QVariantList urls;
    for (const QString& id : m_provider->currentProduct()->allergens)
        if (const std::optional<QString> path = MenuViewModel::getAllergenPathFromId(id))
            urls.append(MediaPaths::url(*path));
    return urls;
}

QString ProductDetailDialogModel::priceText() const {
    return GVariables::converter().getPriceWithCurrency(*m_provider->currentProduct());
}

int ProductDetailDialogModel::portionCount() const {
    return static_cast<int>(m_provider->currentProduct()->portions.size());
}

int ProductDetailDialogModel::sectionCount() const {
    return static_cast<int>(m_provider->currentProduct()->orderTags.size());
}

double ProductDetailDialogModel::cardPictureFactor() const { return desktop() && landscape() ? 0.143 : 0.27; }

double ProductDetailDialogModel::tagButtonWidth() const {
    return ScreenMetrics::instance().w(desktop() ? 0.07 : 0.1);
}

double ProductDetailDialogModel::tagButtonHeight() const {
    // Shares of the screen height: 0.035 on the desktop and 0.042 elsewhere in landscape, 0.019
    // and 0.022 in portrait.
    const double f = landscape() ? (desktop() ? 0.035 : 0.042) : (desktop() ? 0.019 : 0.022);
    return ScreenMetrics::instance().h(f);
}

double ProductDetailDialogModel::tagIconSize() const {
    const double f = landscape() ? (desktop() ? 0.022 : 0.035) : (desktop() ? 0.015 : 0.012);
    return ScreenMetrics::instance().h(f);
}

double ProductDetailDialogModel::landscapeListHeight(double areaHeight) const {
    // On a desktop screen 1000 high the reserve is 380: an area of 900 leaves 520 for the list,
    // and one of 300 gives 0 instead of a negative height.
    return std::max(0.0, areaHeight - ScreenMetrics::instance().h(desktop() ? 0.38 : 0.34));
}

// Null for an index out of range and for a link without a group. The pointer leads into the
// provider's current product, so use it at once and do not keep it beyond a replacement of that
// product.
const TagGroup* ProductDetailDialogModel::groupAt(int group) const {
    const QList<OrderTagModel>& links = m_provider->currentProduct()->orderTags;
    if (group < 0 || group >= links.size() || !links.at(group).tagGroup) return nullptr;
    return &*links.at(group).tagGroup;
}

// A result other than null also proves that groupAt(group) is not null; tag() and the tap handlers
// rely on this when they dereference the group without a check of their own.
const Tags* ProductDetailDialogModel::tagAt(int group, int index) const {
    const TagGroup* g = groupAt(group);
    if (!g || !g->tags || index < 0 || index >= g->tags->size()) return nullptr;
    return &g->tags->at(index);
}

QVariantMap ProductDetailDialogModel::portion(int index) const {
    const QList<PortionModel>& portions = m_provider->currentProduct()->portions;
    // An index out of range gives an empty map rather than an error, so a form that reads a stale
    // index finds no values.
    if (index < 0 || index >= portions.size()) return {};
    const PortionModel& p = portions.at(index);
    const std::optional<PortionModel>& current = m_provider->currentPortion();
    return {{QStringLiteral("name"), p.displayName.value_or(QString())},
            {QStringLiteral("priceText"), extraPrice(p.price)},
            {QStringLiteral("ticked"), current && current->id == p.id}};
}

QVariantMap ProductDetailDialogModel::section(int group) const {
    const TagGroup* g = groupAt(group);
    // With no group only tagCount is given, as 0, so a form that repeats over the tags has none to
    // build.
    if (!g) return {{QStringLiteral("tagCount"), 0}};
    const std::optional<SettingsModel>& settings = GVariables::settingProvider().settingsModel();
    // Sections collapse only once settings are there and hold 0; without settings each section
    // stands open.
    const bool collapsible = settings && settings->generalSettings.kioskOrderTagGroups == 0;
    const bool wide = landscape();
    // Open landscape sections list checkbox tiles, whatever the group asks for.
    const bool cards = g->tagPictures.value_or(false) && !(wide && !collapsible);
    // A section that cannot collapse reports open whatever m_open holds. Cards follow the group's
    // tagPictures, except in landscape without collapsing, where they are off and the tile width
    // drops from 0.45 to 0.315.
    return {{QStringLiteral("title"), g->displayName ? *g->displayName : g->velmoName.value_or(QString())},
            {QStringLiteral("minMax"), GVariables::converter().getTagGroupMaxMinValue(*g)},
            {QStringLiteral("showMinMax"), !(wide && collapsible)},
            {QStringLiteral("bold"), g->min.value_or(0) >= 1},
            {QStringLiteral("collapsible"), collapsible},
            {QStringLiteral("open"), !collapsible || m_open.value(group)},
            {QStringLiteral("arrowDown"), m_expanded.value(group)},
            {QStringLiteral("cards"), cards},
            {QStringLiteral("tileFactor"), wide && !collapsible ? 0.315 : 0.45},
            {QStringLiteral("tagCount"), g->tags ? static_cast<int>(g->tags->size()) : 0}};
}

QVariantMap ProductDetailDialogModel::tag(int group, int index) const {
    const Tags* t = tagAt(group, index);
    if (!t) return {};
    const TagGroup& g = *groupAt(group);
    const ProductDetailProvider& state = *m_provider;
    const bool ticked = state.containsTag(*t);
    const qint64 count = state.getTagCount(t->id);
    // Only a maxQuantity of exactly 1 gives the single add or remove button. Any other value, a
    // missing one included, gives the drop-down.
    const bool single = t->maxQuantity.value_or(0) == 1;
    QVariantList items;
    for (const ProductDetailProvider::DropdownItem& item : ProductDetailProvider::generateDropdownItems(*t, *g.tags))
        items.append(item.label);
    // The group's own record of the tag, 1 while that count is 0.
    qint64 shown = ProductDetailProvider::getTagCountNew(t->id, *g.tags);
    // The drop-down index is this number less one: a record of 3 selects index 2, and 0, raised to
    // 1, selects index 0. Without items the index is -1.
    if (shown == 0) shown = 1;
    const QString tileName = t->displayName ? *t->displayName : t->velmoName.value_or(QStringLiteral("Unkown"));
    const QString cardName = t->displayName ? *t->displayName : t->velmoName.value_or(texts().unknown);
    // value() gives an empty address where either index has no entry, and hasPicture is then
    // false.
    const QUrl picture = m_tagPictures.value(group).value(index);
    return {{QStringLiteral("tileName"), tileName},
            {QStringLiteral("cardName"), cardName},
            {QStringLiteral("priceText"), extraPrice(t->price)},
            {QStringLiteral("ticked"), ticked},
            {QStringLiteral("count"), count},
            {QStringLiteral("countText"), QString::number(count) + QLatin1Char(' ')},
            {QStringLiteral("singleButton"), single},
            {QStringLiteral("buttonText"), ticked ? texts().remove : texts().add},
            {QStringLiteral("dropDown"), !single},
            {QStringLiteral("dropDownItems"), items},
            {QStringLiteral("dropDownIndex"), items.isEmpty() ? -1 : static_cast<int>(shown - 1)},
            {QStringLiteral("hasPicture"), !picture.isEmpty()},
            {QStringLiteral("pictureUrl"), picture}};
}

// Neither quantity step calls redraw; the form follows through the provider's changed signal.
void ProductDetailDialogModel::increaseQuantity() { m_provider->increaseCount(); }
void ProductDetailDialogModel::decreaseQuantity() { m_provider->decreaseCount(); }

void ProductDetailDialogModel::choosePortion(int index) {
    const QList<PortionModel>& portions = m_provider->currentProduct()->portions;
    if (index < 0 || index >= portions.size()) return;
    m_provider->setCurrentPortion(portions.at(index));
    redraw();
}

void ProductDetailDialogModel::changeTagStatus(int group, int index) {
    const Tags* t = tagAt(group, index);
    if (!t) return;
    const ProductDetailProvider::TagRef ref{group, index};
    // Asks for the opposite of the present state. The provider gets the tag by position and the
    // group along with it, so that it can apply the group's rules.
    m_provider->editTagList(!m_provider->containsTag(*t), ref, *groupAt(group));
    redraw();
}

void ProductDetailDialogModel::setTagTicked(int group, int index, bool ticked) {
    if (!tagAt(group, index)) return;
    // Takes the state the box asks for instead of toggling, so a repeated call with the same value
    // asks for the same state again.
    m_provider->editTagList(ticked, ProductDetailProvider::TagRef{group, index}, *groupAt(group));
    redraw();
}

void ProductDetailDialogModel::tagPlus(int group, int index) {
    const Tags* t = tagAt(group, index);
    if (!t) return;
    const qint64 count = m_provider->getTagCount(t->id);
    // With a maxQuantity of 3, counts 1 and 2 are raised here, while 0 and 3 go on to
    // changeTagStatus. A missing maxQuantity reads as 0, so no count passes this test.
    if (count > 0 && count < t->maxQuantity.value_or(0))
        m_provider->increaseTagCount(ProductDetailProvider::TagRef{group, index}, *groupAt(group));
    else if (count == 0 || t->maxQuantity)
        // Not chosen: chosen; at its maxQuantity: removed. Without maxQuantity nothing happens.
        changeTagStatus(group, index);
}

void ProductDetailDialogModel::tagMinus(int group, int index) {
    const Tags* t = tagAt(group, index);
    // A tag that is not chosen has nothing to take away, so the count is never asked to go below 0
    // from here.
    if (!t || m_provider->getTagCount(t->id) <= 0) return;
    m_provider->decreaseTagCount(t->id);
}

void ProductDetailDialogModel::chooseTagCount(int group, int index, int count) {
    const Tags* t = tagAt(group, index);
    if (!t) return;
    // Copied before the provider is changed, so that the last call does not have to read through
    // the tag pointer after the edits.
    const std::optional<qint64> id = t->id;
    const ProductDetailProvider::TagRef ref{group, index};
    // A tag not yet chosen is first entered in the selection and counted under its group's rules;
    // only then is the chosen number set. The number is the count itself, not a position in the
    // drop-down.
    if (!m_provider->containsTag(*t)) {
        m_provider->appendTag(ref);
        m_provider->increaseTagCount(ref, *groupAt(group));
    }
    m_provider->newTagCount(id, count);
}

void ProductDetailDialogModel::setSectionOpen(int group, bool open) {
    if (group < 0 || group >= m_open.size()) return;
    m_open[group] = open;
    m_expanded[group] = open;
    redraw();
    // Only opening the last section scrolls: with three sections that is group 2, and closing it
    // does nothing more.
    if (open && group == m_open.size() - 1) {
        QPointer<ProductDetailDialogModel> self(this);
        QTimer::singleShot(sectionScrollDelayMs, this, [self] {
            if (self) self->scrollAfterLastSectionOpened();
        });
    }
}

void ProductDetailDialogModel::scrollAfterLastSectionOpened() {
    m_provider->animateTo(landscape() ? ScreenMetrics::instance().height() : 200.0);
}

void ProductDetailDialogModel::cancel() {
    // The pointer clears itself when the route is destroyed, so cancelling before attach or after
    // the route has gone does nothing.
    if (m_route) m_route->close();
}

void ProductDetailDialogModel::add() { detached(addToBasket(), QStringLiteral("Product Detail Add")); }

QCoro::Task<void> ProductDetailDialogModel::addToBasket() {
    // The dialog may be dropped while a requirement dialog is open (a new customer).
    QPointer<ProductDetailDialogModel> self(this);
    // The provider is a child of this model and goes with it, so this reference may be used after
    // a co_await only once self has been checked.
    ProductDetailProvider& state = *m_provider;
    state.validateTagGroupList(state.currentProduct()->orderTags);
    DialogService& dialogs = GVariables::dialogService();
    if (!state.minRequirements().isEmpty() || !state.maxRequirements().isEmpty()) {
        // When both kinds of requirement are broken, only the minimum dialog is shown. Both lists
        // are reset afterwards, and the next press of add validates afresh.
        if (!state.minRequirements().isEmpty())
            co_await dialogs.showMinValueRequirementDialog(minLines(state.minRequirements()));
        else
            co_await dialogs.showMaxValueRequirementDialog(maxLines(state.maxRequirements()));
        if (!self) co_return;
        state.resetMinValueRequirementOrderTag();
        state.resetMaxValueRequirementOrderTag();
        co_return;
    }

    state.setIsAdding();
    // The basket line is a separate copy, so filling it in leaves the product in the dialog as it
    // is, which matters when the basket call fails and the dialog stays open.
    ProductModel line = state.currentProduct()->copy();
    line.quantity = state.quantity();
    const std::optional<PortionModel>& portion = state.currentPortion();
    // Price and portion id both come from the chosen portion. Without one both are cleared,
    // replacing whatever the copied product carried.
    line.price = portion ? portion->price : std::nullopt;
    line.currentPortionId = portion ? portion->id : std::nullopt;
    line.selectedOrderTags = state.selectedTags();

    BasketService& basket = GVariables::basketService();
    // The failure comes back as a value, so the code below can decide what to do. The lambda
    // captures by reference, which holds because it is awaited here while this coroutine's frame
    // keeps line and basket alive.
    const std::exception_ptr failure = co_await caughtFailure([&]() -> QCoro::Task<void> {
        if (m_isEdit) {
            ProductModel oldLine = m_passed.copy();
            co_await basket.updateProductOnBasket(std::move(oldLine), std::move(line));
        } else {
            co_await basket.addProductToBasket(std::move(line));
        }
    });
    // Already logged by the basket service: the dialog stays open, nothing is confirmed.
    if (failure || !self) co_return;

    // Read before the route closes, since closing may drop this model; from there on only locals
    // are used.
    const int confirmation = confirmationMs;
    if (m_route) m_route->close();
    RouteHandle* done = dialogs.orderDoneDialog();
    // The confirmation is the timer's context object, so if it is gone before the time is up the
    // handler does not run.
    QTimer::singleShot(confirmation, done, [done] { done->close(); });
}
