#pragma once

#include "models/OrderTagModel.h"
#include "models/PortionModel.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

// Where the refill reads each product's portions and order tags while it writes the cache:
// the cloud's product detail service.
class ProductDetailReader {
public:
    virtual ~ProductDetailReader() = default;

    // The product's order-tag links, each with its group and the group's tags.
    virtual QCoro::Task<QList<OrderTagModel>> getOrderTags(qint64 productId) = 0;
    // The product's portions; a product without id fails (after its log event), nothing is sent.
    virtual QCoro::Task<QList<PortionModel>> getPortions(std::optional<qint64> productId) = 0;
};
