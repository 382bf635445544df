#include "ui/MenuViewModel.h"

#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/LogService.h"
#include "core/RouteHandle.h"
#include "db/Database.h"
#include "db/DatabaseHelper.h"
#include "models/ProductModel.h"
#include "backend/BasketService.h"
#include "state/ProductDetailProvider.h"
#include "ui/DialogService.h"
#include "core/MediaPaths.h"
#include "util/AppError.h"

#include <QSet>
#include <QTimer>
#include <exception>
#include <unordered_map>

namespace {

// The records of a list grouped by their product id, each group in list order.
template <typename Record>
std::unordered_map<std::optional<qint64>, QList<Record>> byProductId(const QList<Record>& records) {
    std::unordered_map<std::optional<qint64>, QList<Record>> groups;
    for (const Record& record : records) groups[record.productId].append(record);
    return groups;
}

template <typename Record>
QList<Record> groupOf(const std::unordered_map<std::optional<qint64>, QList<Record>>& groups, const std::optional<qint64>& id) {
    const auto found = groups.find(id);
    return found == groups.end() ? QList<Record>() : found->second;
}

// The menu of the last complete read with the version of the cache it was read from. Reading
// 2,400 products with their portions and tag groups takes hundreds of milliseconds, and the
// layouts read on every rebuild; the rows only change when the cache is written.
struct MenuSnapshot {
    std::optional<std::pair<QString, quint64>> version;
    QList<CategoryModel> categories;
    std::optional<MenuViewModel::Pictures> pictures;  // gathered once, when first asked
};
MenuSnapshot& lastMenu() {
    static MenuSnapshot snapshot;
    return snapshot;
}

std::pair<QString, quint64> versionOf(const Database& cache) { return {cache.connectionName(), cache.changeCount()}; }

QCoro::Task<void> logFillFailure(QString error) {
    LogModel event;
    event.stage = QStringLiteral("Fill Categories");
    event.description = std::move(error);
    co_await GVariables::logService().sendLog(std::move(event));
}

MenuViewModel::Pictures gatheredPictures(const QList<CategoryModel>& menu) {
    MenuViewModel::Pictures pictures;
    QSet<QString> optionSeen;
    for (const CategoryModel& category : menu)
        for (const ProductModel& product : category.products.value_or(QList<ProductModel>())) {
            if (product.savedPath && !product.savedPath->isEmpty()) pictures.products.append(*product.savedPath);
            for (const OrderTagModel& link : product.orderTags)
                if (link.tagGroup && link.tagGroup->tags)
                    for (const Tags& tag : *link.tagGroup->tags)
                        if (tag.displayPicture && !tag.displayPicture->isEmpty() && !optionSeen.contains(*tag.displayPicture)) {
                            optionSeen.insert(*tag.displayPicture);
                            pictures.options.append(*tag.displayPicture);
                        }
        }
    return pictures;
}

}  // namespace

MenuViewModel::Pictures MenuViewModel::picturesOf(const QList<CategoryModel>& menu) {
    MenuSnapshot& last = lastMenu();
    // The same rows as the last read's, not only equal ones: a later read's answer is a copy of it.
    const bool lastRead = last.version && menu.constData() == last.categories.constData() && menu.size() == last.categories.size();
    if (!lastRead) return gatheredPictures(menu);
    if (!last.pictures) last.pictures = gatheredPictures(menu);
    return *last.pictures;
}

void MenuViewModel::joinMenu(QList<CategoryModel>& categories, const QList<PortionModel>& portions,
                             const QList<OrderTagModel>& orderTags) {
    // Grouped once, so the join stays linear however large the menu is.
    const auto portionsOf = byProductId(portions);
    const auto linksOf = byProductId(orderTags);
    for (CategoryModel& category : categories) {
        if (!category.products) continue;
        for (ProductModel& product : *category.products) {
            product.portions = groupOf(portionsOf, product.id);
            product.orderTags = groupOf(linksOf, product.id);
        }
    }
}

QCoro::Task<QList<CategoryModel>> MenuViewModel::fillCategories() {
    DatabaseHelper& db = GVariables::dbHelper();
    MenuSnapshot& last = lastMenu();
    const auto logFailure = [](std::exception_ptr failure) { return logFillFailure(AppError::textOf(failure)); };
    co_return co_await rethrowAfter([&]() -> QCoro::Task<QList<CategoryModel>> {
        const Database* cache = co_await db.getDatabase();
        const std::pair<QString, quint64> version = versionOf(*cache);
        // The rows are what they were at the last read: that menu is still the cache's.
        // A copy: the task's result would otherwise be moved out of the snapshot.
        if (last.version == version) co_return QList<CategoryModel>(last.categories);
        QList<CategoryModel> categories = co_await db.getCategoriesFromDb();
        const QList<PortionModel> portions = co_await db.getProductPortionsFromDb();
        const QList<OrderTagModel> orderTags = co_await db.getOrderTagsFromDb();
        joinMenu(categories, portions, orderTags);
        last = {version, categories};
        co_return categories;
    }, logFailure);
}

QCoro::Task<std::optional<QList<CategoryModel>>> MenuViewModel::firstScreen(int position) {
    DatabaseHelper& db = GVariables::dbHelper();
    const auto logFailure = [](std::exception_ptr failure) { return logFillFailure(AppError::textOf(failure)); };
    co_return co_await rethrowAfter([&]() -> QCoro::Task<std::optional<QList<CategoryModel>>> {
        const Database* cache = co_await db.getDatabase();
        if (lastMenu().version == versionOf(*cache)) co_return std::nullopt;
        // The order-tag links are most of a large menu's read, and only a tap needs them; the
        // portions shown are those of the one category read whole.
        QList<CategoryModel> categories = co_await db.getCategoriesFromDb(qsizetype(position));
        QList<qint64> shown;
        for (const CategoryModel& category : categories)
            if (category.products)
                for (const ProductModel& product : *category.products)
                    if (product.id) shown.append(*product.id);
        const QList<PortionModel> portions = co_await db.getPortionsOfProductsFromDb(std::move(shown));
        joinMenu(categories, portions, {});
        co_return categories;
    }, logFailure);
}

bool MenuViewModel::addsAtOnce(const ProductModel& product) {
    return product.portions.size() == 1 && product.orderTags.isEmpty();
}

std::optional<ProductModel> MenuViewModel::firstWithChoices(const QList<CategoryModel>& menu) {
    for (const CategoryModel& category : menu)
        if (category.products)
            for (const ProductModel& product : *category.products)
                if (!addsAtOnce(product)) return product;
    return std::nullopt;
}

QCoro::Task<void> MenuViewModel::addItemToBasketOrGetItemDetails(ProductModel product) {
    DialogService& dialogs = GVariables::dialogService();
    if (!addsAtOnce(product)) {
        co_await dialogs.getProductDetail(std::move(product));
        co_return;
    }

    ProductDetailProvider selection;
    selection.setCurrentProduct(product);
    selection.setIsAdding();
    ProductModel line = product.copy();
    line.quantity = 1;
    const std::optional<PortionModel>& portion = selection.currentPortion();
    line.price = portion ? portion->price : std::nullopt;
    line.currentPortionId = portion ? portion->id : std::nullopt;
    line.selectedOrderTags = selection.selectedTags();

    const int closeAfter = confirmationMs;
    co_await GVariables::basketService().addProductToBasket(std::move(line));
    // Closed by its own route: a dialog that opened over it meanwhile stays.
    RouteHandle* confirmation = dialogs.orderDoneDialog();
    QTimer::singleShot(closeAfter, confirmation, [confirmation] { confirmation->close(); });
}

std::optional<QString> MenuViewModel::getAllergenPathFromId(const QString& id) {
    bool parsed = false;
    const int number = id.toInt(&parsed);
    const MediaPaths& paths = GVariables::mediaPaths();
    // Indexed by allergen id.
    const QString* const pictures[] = {
        &paths.allergenLupine,  &paths.allergenFish,     &paths.allergenGluten,  &paths.allergenMustard,
        &paths.allergenCelery,  &paths.allergenSulfur,   &paths.allergenTreenuts, &paths.allergenPeanuts,
        &paths.allergenSoy,     &paths.allergenSesame,   &paths.allergenMilk,    &paths.allergenEgg,
        &paths.allergenCrustaceanShellfish, &paths.allergenMollusc,
    };
    constexpr int count = int(sizeof(pictures) / sizeof(pictures[0]));
    if (!parsed || number < 0 || number >= count) return std::nullopt;
    return *pictures[number];
}
