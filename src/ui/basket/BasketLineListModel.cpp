/*
 * Mirrors the basket as a flat list of rows, each holding its own copy of the line, the picture
 * and the portion texts. A change signal from the basket or the language provider throws the rows
 * away and rebuilds them, then starts one detached portion read per row. A build number ties each
 * read to the rows it was started for, and a finished read fills its row and announces just that
 * row. The row buttons pass the stored line to the services and leave the rows alone; the list
 * follows when the basket notifies.
 */
#include "ui/basket/BasketLineListModel.h"

#include "state/Converter.h"
#include "core/Detached.h"
#include "core/GVariables.h"
#include "state/BasketProvider.h"
#include "backend/BasketService.h"
#include "state/LanguageProvider.h"
#include "ui/DialogService.h"
#include "core/MediaPaths.h"
#include "ui/SavedPictures.h"

#include <QImageReader>
#include <QPointer>

namespace {

const QString lineStage = QStringLiteral("Basket Line");

// The line's own picture file when it can be shown, else the placeholder.
QUrl pictureOf(const ProductModel& line) {
    const QString path = line.savedPath.value_or(QString());
    // canRead() also turns down a file that is missing or holds no image Qt can decode, so a stale
    // path ends at the placeholder.
    if (!path.isEmpty() && QImageReader(path).canRead()) return SavedPictures::address(path);
    return MediaPaths::url(GVariables::mediaPaths().placeHolder);
}

}  // namespace

BasketLineListModel::BasketLineListModel(QObject* parent) : BasketLineListModel(GVariables::basketProvider(), parent) {}

BasketLineListModel::BasketLineListModel(BasketProvider& basket, QObject* parent) : QAbstractListModel(parent), m_basket(basket) {
    connect(&m_basket, &BasketProvider::changed, this, &BasketLineListModel::rebuild);
    connect(&GVariables::languageProvider(), &LanguageProvider::changed, this, &BasketLineListModel::rebuild);
    // The signals report only later changes, so the present basket is loaded here.
    rebuild();
}

int BasketLineListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QHash<int, QByteArray> BasketLineListModel::roleNames() const {
    return {{NameRole, "name"},
            {PictureRole, "picture"},
            {LoadingRole, "loading"},
            {PortionNameRole, "portionName"},
            {TagTextsRole, "tagTexts"},
            {QuantityTextRole, "quantityText"},
            {TotalTextRole, "totalText"},
            {OnlyLineRole, "onlyLine"}};
}

QVariant BasketLineListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const Row& row = m_rows.at(index.row());
    const ProductModel& line = row.line;
    switch (role) {
    case NameRole:
        return line.displayName.value_or(GVariables::languageProvider().currentLanguage().unknown);
    case PictureRole:
        return row.picture;
    case LoadingRole:
        return row.loading;
    case PortionNameRole:
        return row.portionName;
    case TagTextsRole:
        return row.tagTexts;
    case QuantityTextRole:
        return line.quantity ? QString::number(*line.quantity) : QStringLiteral("0");
    case TotalTextRole:
        return GVariables::converter().getPriceWithCurrency(line.totalPrice());
    case OnlyLineRole:
        return row.onlyLine;
    default:
        return {};
    }
}

QVariantMap BasketLineListModel::row(int index) const {
    QVariantMap values;
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        values.insert(QString::fromLatin1(it.value()), data(this->index(index), it.key()));
    return values;
}

// The pointer leads into m_rows and holds only until the next rebuild. An index outside the list
// gives null, which makes a late button press do nothing.
const ProductModel* BasketLineListModel::lineAt(int index) const {
    return index >= 0 && index < count() ? &m_rows.at(index).line : nullptr;
}

void BasketLineListModel::increase(int index) {
    if (const ProductModel* line = lineAt(index)) detached(GVariables::basketService().raiseLine(*line), lineStage);
}

void BasketLineListModel::decrease(int index) {
    if (const ProductModel* line = lineAt(index))
        detached(GVariables::basketService().lowerLine(*line, m_rows.at(index).onlyLine), lineStage);
}

void BasketLineListModel::edit(int index) {
    if (const ProductModel* line = lineAt(index)) detached(GVariables::dialogService().getProductDetail(*line, true), lineStage);
}

void BasketLineListModel::remove(int index) {
    if (const ProductModel* line = lineAt(index))
        detached(GVariables::dialogService().showDeleteProductDialog(*line, m_rows.at(index).onlyLine), lineStage);
}

void BasketLineListModel::rebuild() {
    const QList<ProductModel>& basket = m_basket.basket();
    const int before = count();
    beginResetModel();
    m_rows.clear();
    // onlyLine counts lines, not pieces: a single line with a quantity of 3 is still the only one.
    for (const ProductModel& line : basket) m_rows.append(Row{.line = line, .picture = pictureOf(line), .onlyLine = basket.size() == 1});
    // From here on, reads of the previous build find another number and drop their result without
    // touching m_pending, which now counts the new rows.
    ++m_build;
    m_pending = count();
    endResetModel();
    if (count() != before) Q_EMIT countChanged();
    // The reads start after endResetModel() because one without a portion id can finish inside
    // this call, and its dataChanged must not fall within the reset.
    for (int i = 0; i < count(); ++i) detached(readPortion(i, m_build), lineStage);
}

QCoro::Task<void> BasketLineListModel::readPortion(int index, quint64 build) {
    const QPointer<BasketLineListModel> self(this);
    const std::optional<qint64> portionId = m_rows.at(index).line.currentPortionId;
    PortionModel portion;
    try {
        portion = co_await m_viewModel.getPortion(portionId);
    } catch (...) {
        // The cache has logged its failure; the line shows as one whose portion is unknown.
    }
    // self is tested first because m_build belongs to the object, which may be gone. An equal
    // build number also means that index still names the same row.
    if (!self || m_build != build) co_return;
    Row& row = m_rows[index];
    row.loading = false;
    row.portionName = portionText(portion, GVariables::languageProvider().currentLanguage());
    row.tagTexts.clear();
    if (portion.id)
        for (const Tags& tag : row.line.selectedOrderTags) row.tagTexts.append(tagText(tag));
    --m_pending;
    const QModelIndex changed = this->index(index);
    Q_EMIT dataChanged(changed, changed, {LoadingRole, PortionNameRole, TagTextsRole});
}

QString BasketLineListModel::portionText(const PortionModel& portion, const CurrentLanguageModel& texts) {
    if (!portion.id) return {};
    if (portion.displayName) return *portion.displayName;
    return portion.velmoName.value_or(texts.unknown);
}

// A tag "Cheese" with a count of 3 reads "Cheese  x3"; with a count of 1 or none it stays
// "Cheese".
QString BasketLineListModel::tagText(const Tags& tag) {
    QString text = tag.displayName.value_or(QString());
    const qint64 count = tag.count.value_or(0);
    if (count >= 2) text += QStringLiteral("  x") + QString::number(count);
    return text;
}
