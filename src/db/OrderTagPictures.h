#pragma once

#include "models/OrderTagModel.h"

#include <QList>
#include <qcoro/qcorotask.h>

// Gives the order tags the refill writes the local paths of their pictures (downloading them
// unless media are skipped): the media service.
class OrderTagPictures {
public:
    virtual ~OrderTagPictures() = default;

    virtual QCoro::Task<QList<OrderTagModel>> downloadMediasForOrderTags(QList<OrderTagModel> orderTags, bool withMedia) = 0;
};
