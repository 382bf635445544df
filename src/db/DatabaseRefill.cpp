// The refill of the local cache after a full synchronisation: one INSERT per row, the
// portions and order tags of each product fetched from the cloud while the categories are
// written. The caller groups the whole refill in one transaction.
#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "db/Database.h"
#include "db/DatabaseHelper.h"
#include "db/OrderTagPictures.h"
#include "db/ProductDetailReader.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"
#include "util/AppError.h"
#include "util/GraphqlText.h"

namespace {

// Sends a log entry and does not throw, so one unusable product does not stop the refill. It uses
// the stage of updateCategories, its caller.
QCoro::Task<void> logSkippedProduct(QString name) {
    return sendErrorLog(QStringLiteral("Update Categories"),
                        QStringLiteral("The product \"%1\" has no id and is left out of the menu").arg(name));
}

// The category model holds its dates as plain text, where empty means absent; the row then gets no
// value instead of an empty text.
std::optional<QString> nonEmpty(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// The category must have an id, which updateCategories checks first. The products come as a
// separate argument because they are not simply category.products: those without an id have been
// left out.
CategoriesTableData categoryRow(const CategoryModel& category, const Json& products) {
    CategoriesTableData row;
    row.id = *category.id;
    row.velmoId = category.velmoId;
    row.velmoName = category.velmoName;
    row.displayName = category.displayName;
    row.parentId = category.parentId;
    row.sortOrder = category.sortOrder;
    row.displayPicture = category.displayPicture;
    row.isActive = category.isActive;
    row.masterUserId = category.masterUserId;
    row.createdAt = nonEmpty(category.createdAt);
    row.updatedAt = nonEmpty(category.updateAt);
    // A category without a product list is stored with an empty array, since the caller starts
    // from one, so the column is filled for every category.
    row.productsJson = JsonRead::dump(products);
    row.savedPath = category.savedPath;
    return row;
}

PortionsTableData portionRow(const PortionModel& portion) {
    PortionsTableData row;
    row.id = *portion.id;
    row.displayName = portion.displayName;
    row.velmoName = portion.velmoName;
    row.velmoId = portion.velmoId;
    row.productId = portion.productId;
    row.sortOrder = portion.sortOrder;
    // The shortest text that reads back to the same number, whole numbers with one decimal.
    if (portion.price) row.price = GraphqlText::real(portion.price);
    return row;
}

// The link must have an id, which updateOrderTags checks before the call.
OrderTagTableData orderTagRow(const OrderTagModel& link) {
    OrderTagTableData row;
    row.id = *link.id;
    row.velmoId = link.velmoId;
    row.productId = link.productId;
    row.userRoleId = link.userRoleId;
    row.ticketTypeId = link.ticketTypeId;
    row.tagGroupId = link.tagGroupId;
    row.updatedAt = link.updatedAt;
    row.createdAt = link.createdAt;
    row.portionName = link.portionName;
    row.groupCodeName = link.groupCodeName;
    row.terminalId = link.terminalId;
    row.departmentId = link.departmentId;
    row.categoryId = link.categoryId;
    // The whole group is written again into each link's row. getOrderTagsFromDb compares these
    // texts byte by byte to decode equal groups once, so the output must stay the same for equal
    // groups. Without a group the column stays unset, and the read then gives a link without one.
    if (link.tagGroup) row.tagGroup = JsonRead::dump(link.tagGroup->toJson());
    return row;
}

// Flattens the general settings and the kiosk theme into one row. A missing id or master user id
// becomes 0, while the optional general fields are copied as they are, absent ones included.
SettingsTableData settingsRow(const SettingsModel& settings) {
    const GeneralSettingsModel& general = settings.generalSettings;
    SettingsTableData row;
    row.id = general.id.value_or(0);
    row.masterUserId = general.masterUserId.value_or(0);
    row.currencyPosition = general.currencyPosition;
    row.currency = general.currency;
    row.categoryPosition = general.categoryPosition;
    row.font = general.font.value_or(QString(""));
    row.idleTimer = general.idleTimer;
    row.logo = general.logo;
    row.restaurantName = general.restaurantName;
    row.sendReceipt = general.sendReceipt;
    row.kioskOrderTagGroups = general.kioskOrderTagGroups;
    row.vatStatus = general.vatStatus;
    row.showVatDepartment = general.showVatDepartment;
    row.showVat = general.showVat;
    // Without a theme the columns below keep the defaults of SettingsTableData; the general
    // settings are stored all the same.
    if (const std::optional<KioskTheme>& theme = settings.kioskThemeSettings.kioskTheme) {
        row.bannerHeight = theme->bannerHeight;
        row.backgroundColor = theme->backgroundColor;
        row.backgroundType = theme->backgroundType;
        row.categoryBackgroundColor = theme->categoryBackgroundColor;
        row.categoryFontSize = theme->categoryFontSize;
        row.categoryRowCount = theme->categoryRowCount;
        row.categoryTextColor = theme->categoryTextColor;
        row.defaultRenderStyle = theme->defaultRenderStyle;
        row.distanceBetweenCategories = theme->distanceBetweenCategories;
        row.distanceBetweenProducts = theme->distanceBetweenProducts;
        row.distanceBetweenScreen = theme->distanceBetweenScreen;
        row.entityBackgroundColor = theme->entityBackgroundColor;
        row.entityTextColor = theme->entityTextColor;
        row.backgroundImage = theme->backgroundImage;
        row.productBackgroundColor = theme->productBackgroundColor;
        row.productFontSize = theme->productFontSize;
        row.productLineRowCount = theme->productLineRowCount;
        row.productRowCount = theme->productRowCount;
        row.productTextColor = theme->productTextColor;
        row.productTitleColor = theme->productTitleColor;
        row.slideDelay = theme->slideDelay;
        row.textColor = theme->textColor;
        row.transparency = theme->transparency;
    }
    return row;
}

// The ad must have an id. Nothing is downloaded here, so savedPath has to be set on the ad
// beforehand. An absent section is stored as absent, and getSlidersFromDb then shows the ad in
// both lists.
SlidersTableData sliderRow(const Ads& ad) {
    SlidersTableData row;
    row.id = *ad.id;
    row.filename = ad.filename;
    row.masterUserId = ad.masterUserId;
    row.createdAt = ad.createdAt;
    row.savedPath = ad.savedPath;
    row.section = ad.section;
    return row;
}

// Takes no id from the model, which is why updatePaymentTypes has no entry to skip.
PaymentTypesTableData paymentTypeRow(const PaymentTypes& type) {
    PaymentTypesTableData row;
    row.paymentType = type.paymentType;
    row.masterUserId = type.masterUserId;
    row.name = type.name;
    row.displayName = type.displayName;
    // Missing custom data is stored as the JSON text null, so the column always holds something a
    // JSON reader accepts.
    row.customData = JsonRead::dump(type.customData.value_or(Json(nullptr)));
    row.createdAt = type.createdAt;
    row.updatedAt = type.updatedAt;
    row.velmoId = type.velmoId;
    return row;
}

}  // namespace

// Works category by category and product by product, waiting for each fetch before the next
// starts. A failure in updatePortions or updateOrderTags is logged under that stage, then again
// under this one, and ends the refill.
QCoro::Task<void> DatabaseHelper::updateCategories(QList<CategoryModel> categories, SettingProvider& settings, bool withMedia) {
    co_await loggedOnFailure(QStringLiteral("Update Categories"), [&]() -> QCoro::Task<void> {
        Database& db = database();
        const LanguageProvider& language = GVariables::languageProvider();
        for (const CategoryModel& category : categories) {
            // Set again for every category, so the shown step and hint are restored before each
            // one's products are fetched.
            settings.setCurrentDownload(12);
            settings.changeUpdateHintText(language.currentLanguage().gettigPortionsAndOrderTags);
            // Gathers only the products whose portions and order tags were stored, so the menu row
            // names no product that was left out.
            Json products = Json::array();
            if (category.products) {
                for (const ProductModel& product : *category.products) {
                    // Nothing of a product without id can be fetched or found again: it is left out.
                    if (!product.id) {
                        // The log names the product by its display name, else by velmoName, else
                        // by an empty text.
                        co_await logSkippedProduct(product.displayName.value_or(product.velmoName.value_or(QString())));
                        continue;
                    }
                    co_await updatePortions(product);
                    co_await updateOrderTags(product, withMedia);
                    products.push_back(product.toJson());
                }
            }
            // Checked after the products, so the portions and order tags of a category without id
            // are stored although the category gets no row.
            if (!category.id) continue;
            db.insert(db.categoriesTable(), categoryRow(category, products));
        }
    });
}

QCoro::Task<void> DatabaseHelper::updatePortions(ProductModel product) {
    co_await loggedOnFailure(QStringLiteral("Update Portions"), [&]() -> QCoro::Task<void> {
        Database& db = database();
        // The whole list is fetched before the first insert, so a failed fetch writes no portion
        // of this product.
        const QList<PortionModel> portions = co_await GVariables::productDetailReader().getPortions(product.id);
        for (const PortionModel& portion : portions) {
            // portionRow dereferences the id, so this check has to come first.
            if (!portion.id) continue;
            db.insert(db.portionsTable(), portionRow(portion));
        }
    });
}

// Runs in three steps: fetch the links, count their tag pictures for the progress display, then
// let the picture step return the links with local paths and store those.
QCoro::Task<void> DatabaseHelper::updateOrderTags(ProductModel product, bool withMedia) {
    co_await loggedOnFailure(QStringLiteral("Update Order Tags"), [&]() -> QCoro::Task<void> {
        SettingProvider& settings = GVariables::settingProvider();
        // Must come before the fetch below, which dereferences the id.
        if (!product.id) co_return;
        Database& db = database();
        const QList<OrderTagModel> links = co_await GVariables::productDetailReader().getOrderTags(*product.id);
        // Starts at zero for each product, so the display shows the current product's pictures,
        // not a running total.
        int pictures = 0;
        for (const OrderTagModel& link : links) {
            if (!link.tagGroup || !link.tagGroup->tags || link.tagGroup->tags->isEmpty()) continue;
            for (const Tags& tag : *link.tagGroup->tags) {
                if (!tag.displayPicture || tag.displayPicture->isEmpty()) continue;
                // Writes the count after adding, so groups with two pictures and one picture give
                // 1, 2, 3. A group that several links share is counted once per link, and the
                // final number is reached before the picture step starts.
                settings.writeOrderTagMediaCount(++pictures);
                settings.notify();
            }
        }
        // The rows below come from this returned list, not from links, since only it carries the
        // local paths.
        const QList<OrderTagModel> local = co_await GVariables::orderTagPictures().downloadMediasForOrderTags(links, withMedia);
        for (const OrderTagModel& link : local) {
            if (!link.id) continue;
            db.insert(db.orderTagTable(), orderTagRow(link));
        }
    });
}

// Adds a row and replaces none; emptying the table beforehand is the work of deleteTables.
QCoro::Task<qint64> DatabaseHelper::updateSettings(SettingsModel settings) {
    co_return co_await loggedOnFailure(QStringLiteral("Update Settings"), [&] {
        Database& db = database();
        return db.insert(db.settingsTable(), settingsRow(settings));
    });
}

QCoro::Task<void> DatabaseHelper::updateSliders(HomeAdsResponseModel ads) {
    co_await loggedOnFailure(QStringLiteral("Update Sliders"), [&] {
        Database& db = database();
        // value_or gives an empty list when there is none, so the loop does nothing, and the
        // range-for keeps that temporary alive until it ends. The loops over languages and payment
        // types rely on the same.
        for (const Ads& ad : ads.ads.value_or(QList<Ads>())) {
            if (!ad.id) continue;
            db.insert(db.slidersTable(), sliderRow(ad));
        }
    });
}

// Does no logging itself: a failing insert surfaces in updateLanguages, which logs it. Languages
// without an id are skipped silently.
void DatabaseHelper::_updateAllLanguages(const std::optional<QList<AllLanguageModel>>& languages, Database& db) {
    for (const AllLanguageModel& language : languages.value_or(QList<AllLanguageModel>())) {
        if (!language.id) continue;
        AllLanguagesTableData row;
        row.id = language.id;
        row.name = language.name;
        row.languageFlag = language.languageflag;
        row.languageCode = language.languagecode;
        db.insert(db.allLanguagesTable(), row);
    }
}

void DatabaseHelper::_updateCustomerLanguage(const std::optional<QList<CustomerLanguages>>& languages, Database& db) {
    for (const CustomerLanguages& language : languages.value_or(QList<CustomerLanguages>())) {
        if (!language.id) continue;
        CustomerLanguagesTableData row;
        row.id = language.id;
        row.languageId = language.languageId;
        row.masterUserId = language.masterUserId;
        // The texts may be absent, a JSON null or a JSON string. The first two leave the column
        // unset; anything else, such as an object, throws and ends the whole language update.
        if (language.strings && !language.strings->is_null()) {
            if (!language.strings->is_string())
                throw AppError(QStringLiteral("The texts of customer language %1 are not a text").arg(*language.id));
            // Stores the string's content, not its JSON form: a dump would add quotes and escapes
            // around text that is expected back as it was. The language object below has no such
            // text form and is dumped.
            row.strings = QString::fromStdString(language.strings->get<std::string>());
        }
        if (language.language) row.language = JsonRead::dump(language.language->toJson());
        db.insert(db.customerLanguagesTable(), row);
    }
}

// Both helpers write on the same connection, the general list first. When a customer language
// throws, the rows already inserted are undone only by the transaction around the refill.
QCoro::Task<void> DatabaseHelper::updateLanguages(LanguageModel languages) {
    co_await loggedOnFailure(QStringLiteral("Update Languages"), [&] {
        Database& db = database();
        _updateAllLanguages(languages.allLanguages, db);
        _updateCustomerLanguage(languages.customerLanguages, db);
    });
}

QCoro::Task<void> DatabaseHelper::updatePaymentTypes(PaymentTypesModel paymentTypes) {
    co_await loggedOnFailure(QStringLiteral("Update Payment Types"), [&] {
        Database& db = database();
        // Every payment type is stored, in list order, with no check for missing fields.
        for (const PaymentTypes& type : paymentTypes.paymentTypes.value_or(QList<PaymentTypes>()))
            db.insert(db.paymentTypesTable(), paymentTypeRow(type));
    });
}
