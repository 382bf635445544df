/*
 * Presents the open routes to the route host as list rows, with row 0 at the bottom of the stack.
 * Whether a row is covered is not stored: data() works it out on each read from the rows above, so
 * append and remove announce that role anew after changing the list.
 */
#include "core/RouteStackModel.h"

int RouteStackModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_routes.size());
}

QVariant RouteStackModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_routes.size()) return {};
    RouteHandle* route = m_routes.at(index.row());
    switch (role) {
    case HandleRole:
        return QVariant::fromValue<QObject*>(route);
    // With a page, a dialog and a second page stacked, rows 0 and 1 are covered and row 2 is not.
    case CoveredRole:
        // A page hides everything below it; dialogs and sheets leave what is below visible.
        for (qsizetype i = index.row() + 1; i < m_routes.size(); ++i)
            if (m_routes.at(i)->kind() == RouteKind::Page) return true;
        return false;
    default:
        return {};
    }
}

QHash<int, QByteArray> RouteStackModel::roleNames() const {
    return {{HandleRole, "handle"}, {CoveredRole, "covered"}};
}

void RouteStackModel::append(RouteHandle* route) {
    const int row = static_cast<int>(m_routes.size());
    beginInsertRows({}, row, row);
    m_routes.append(route);
    endInsertRows();
    refreshCovered();
}

void RouteStackModel::remove(RouteHandle* route) {
    const int row = static_cast<int>(m_routes.indexOf(route));
    // indexOf gives -1 for a route not held, so removing one twice changes nothing.
    if (row < 0) return;
    beginRemoveRows({}, row, row);
    m_routes.removeAt(row);
    endRemoveRows();
    refreshCovered();
}

void RouteStackModel::refreshCovered() {
    if (!m_routes.isEmpty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {CoveredRole});
}
