#include "ui/MenuLayoutModel.h"

#include "core/GVariables.h"
#include "state/BasketProvider.h"
#include "state/MenuProvider.h"
#include "state/MenuProviderHorizontal.h"
#include "state/SettingProvider.h"
#include "ui/AssetPictures.h"
#include "ui/MenuPicture.h"
#include "ui/MenuViewModel.h"
#include "ui/NextFrame.h"
#include "ui/SavedPictures.h"
#include "ui/ScreenMetrics.h"
#include "ui/WindowOf.h"
#include "util/AppError.h"

#include <QPointer>
#include <QQmlEngine>
#include <exception>
#include <utility>

namespace {

const QList<CategoryModel> noMenu;

int startedLayouts[2] = {0, 0};

// The quick add's failure was logged by the basket service; the tap just ends.
QCoro::Task<void> quickAddOrDetail(MenuViewModel* viewModel, ProductModel product) {
    try {
        co_await viewModel->addItemToBasketOrGetItemDetails(std::move(product));
    } catch (...) {
    }
}

}  // namespace

MenuLayoutModel::MenuLayoutModel(QObject* parent)
    : QObject(parent), m_viewModel(new MenuViewModel(this)), m_categories(this), m_products(this) {
    refreshStyle();
    connect(&ScreenMetrics::instance(), &ScreenMetrics::changed, this, &MenuLayoutModel::refreshStyle);
    connect(&GVariables::settingProvider(), &SettingProvider::changed, this, &MenuLayoutModel::refreshStyle);
    // The main screen is rebuilt on every basket change, and the menu area with it.
    connect(&GVariables::basketProvider(), &BasketProvider::changed, this, &MenuLayoutModel::reload);
}

MenuLayoutModel::~MenuLayoutModel() = default;

void MenuLayoutModel::setHorizontal(bool horizontal) {
    if (m_provider || horizontal == m_horizontal) return;
    m_horizontal = horizontal;
    Q_EMIT changed();
}

void MenuLayoutModel::start() {
    if (m_provider) return;
    ++startedLayouts[m_horizontal ? 1 : 0];
    m_provider = m_horizontal ? new MenuProviderHorizontal(this) : new MenuProvider(this);
    connect(m_provider, &MenuProvider::changed, this, [this] {
        apply();
        reload();
    });
    reload();
}

void MenuLayoutModel::classBegin() { AssetPictures::provideTo(qmlEngine(this)); }

int MenuLayoutModel::started(bool horizontal) { return startedLayouts[horizontal ? 1 : 0]; }

int MenuLayoutModel::index() const { return m_provider ? m_provider->index() : 0; }

const QList<CategoryModel>& MenuLayoutModel::menu() const {
    return m_outcome && !m_outcome->failed ? m_outcome->categories : noMenu;
}

bool MenuLayoutModel::showsProducts() const {
    const QList<CategoryModel>& categories = menu();
    const int at = index();
    // An empty menu, or a position past its end, shows no category.
    return at >= 0 && at < categories.size() && categories.at(at).products.has_value();
}

QUrl MenuLayoutModel::placeholder() { return MenuPicture::placeholder(); }

void MenuLayoutModel::reload() {
    if (!m_provider) return;
    read(++m_reads);
}

QCoro::Task<void> MenuLayoutModel::read(int serial) {
    QPointer<MenuLayoutModel> self(this);
    MenuViewModel* viewModel = m_viewModel;
    // Only a window draws the first screen before the rest is read.
    const QPointer<QQuickWindow> window = windowOf(this);
    Outcome outcome;
    try {
        std::optional<QList<CategoryModel>> first;
        if (window) first = co_await viewModel->firstScreen(index());
        if (first) {
            // Only the newest read is shown; an older one that ends later is dropped.
            if (!self || serial != m_reads) co_return;
            m_outcome = Outcome{.firstScreenOnly = true, .categories = std::move(*first)};
            apply();
            co_await nextFrameDrawn(window, firstFrameBound);
            if (!self || serial != m_reads) co_return;
        }
        outcome.categories = co_await viewModel->fillCategories();
        // Every product tile shows its picture at one size, and every option card its own: the
        // pictures of the other categories and of the products' options can be decoded ahead
        // once a customer starts an order.
        const MenuViewModel::Pictures pictures = MenuViewModel::picturesOf(outcome.categories);
        SavedPictures::showAlike(QStringLiteral("options"), pictures.options);
        SavedPictures::showAlike(QStringLiteral("products"), pictures.products);
    } catch (...) {
        outcome.failed = true;
        outcome.errorText = AppError::textOf(std::current_exception());
    }
    if (!self || serial != m_reads) co_return;
    m_outcome = std::move(outcome);
    apply();
    tapPending();
}

void MenuLayoutModel::tapPending() {
    const QList<PendingTap> taps = std::exchange(m_pendingTaps, {});
    // A failed read shows its text instead; a tile whose product moved is not tapped.
    if (failed()) return;
    for (const PendingTap& tap : taps) {
        const ProductModel* product = m_products.at(tap.row);
        if (product && product->id == tap.productId) quickAddOrDetail(m_viewModel, *product);
    }
}

void MenuLayoutModel::apply() {
    const QList<CategoryModel>& categories = menu();
    m_categories.setRecords(categories);
    QList<ProductModel> shown;
    if (showsProducts()) shown = *categories.at(index()).products;
    m_products.setRecords(std::move(shown));
    Q_EMIT changed();
}

void MenuLayoutModel::selectCategory(int position) {
    if (m_provider) m_provider->setIndex(position);
}

void MenuLayoutModel::tapProduct(int row) {
    const ProductModel* product = m_products.at(row);
    if (!product) return;
    // Whether it adds at once or opens its detail depends on its order tags, not read yet.
    if (showsFirstScreenOnly()) {
        m_pendingTaps.append({row, product->id});
        return;
    }
    quickAddOrDetail(m_viewModel, *product);
}

void MenuLayoutModel::refreshStyle() {
    MenuTheme theme = MenuTheme::current();
    MenuMetrics metrics = MenuMetrics::current();
    if (theme == m_theme && metrics == m_metrics) return;
    m_theme = std::move(theme);
    m_metrics = std::move(metrics);
    Q_EMIT styleChanged();
}
