#pragma once

#include <QString>
#include <QtGlobal>

// One order tag group that broke its limit at the last validation of a product-detail choice.
struct MinRequirementForOrderTag {
    QString groupName;  // the group's display name, "***" when it has none
    qint64 minValue = 0;
    bool operator==(const MinRequirementForOrderTag&) const = default;
};

struct MaxRequirementForOrderTag {
    QString groupName;  // the group's display name, "***" when it has none
    qint64 maxValue = 0;
    bool operator==(const MaxRequirementForOrderTag&) const = default;
};
