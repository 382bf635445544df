#pragma once

#include "models/OrderTagModel.h"
#include "models/PortionModel.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

// Portions and order tags of one product from the cloud.
class ProductDetailService {
public:
    virtual ~ProductDetailService() = default;

    // The product's order-tag links, each with its group and the group's tags.
    virtual QCoro::Task<QList<OrderTagModel>> getOrderTags(qint64 productId);
    // The product's portions; a product without id fails (after its log event), nothing is sent.
    virtual QCoro::Task<QList<PortionModel>> getPortions(std::optional<qint64> productId);
};
