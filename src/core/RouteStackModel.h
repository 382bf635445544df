#pragma once

#include "core/RouteHandle.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The routes from the bottom of the stack to the top, as the route host draws them.
class RouteStackModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { HandleRole = Qt::UserRole + 1, CoveredRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<RouteHandle*>& routes() const { return m_routes; }
    void append(RouteHandle* route);
    void remove(RouteHandle* route);

private:
    void refreshCovered();

    QList<RouteHandle*> m_routes;
};
