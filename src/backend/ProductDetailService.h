#pragma once

#include "db/ProductDetailReader.h"

// Portions and order tags of one product from the cloud.
class ProductDetailService : public ProductDetailReader {
public:

    QCoro::Task<QList<OrderTagModel>> getOrderTags(qint64 productId) override;
    QCoro::Task<QList<PortionModel>> getPortions(std::optional<qint64> productId) override;
};
