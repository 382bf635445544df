/*
 * Builds small products with predictable ids and prices, so that a test can name its expected
 * values directly. The helpers nest: product wraps each group through link, and group fills itself
 * through tag. Products and links share product id 1, and no helper keeps state between calls.
 */
#pragma once

#include "models/ProductModel.h"

#include <QList>
#include <QString>
#include <optional>

// Products with portions and order tag groups for the product-detail tests.
namespace ProductDetailFixtures {

inline Tags tag(qint64 id, qint64 groupId, std::optional<qint64> maxQuantity = 5, std::optional<double> price = 0.0,
                std::optional<QString> name = std::nullopt) {
    Tags t;
    t.id = id;
    t.tagGroupId = groupId;
    t.maxQuantity = maxQuantity;
    t.price = price;
    // Without a name the id supplies one: tag(13, 10) is shown as "Tag 13".
    t.displayName = name ? name : std::optional<QString>(QStringLiteral("Tag %1").arg(id));
    t.count = 0;
    return t;
}

// A group of tags with ids groupId+1 .. groupId+tagCount.
inline TagGroup group(qint64 id, std::optional<qint64> min, std::optional<qint64> max, int tagCount = 3,
                      std::optional<QString> name = QStringLiteral("Group")) {
    TagGroup g;
    g.id = id;
    g.min = min;
    g.max = max;
    g.displayName = name;
    QList<Tags> tags;
    // Tag ids follow the group's id, so groups in one product need ids further apart than their
    // tag count: group 10 holds 11, 12 and 13, group 20 starts at 21.
    for (int i = 1; i <= tagCount; ++i) tags.append(tag(id + i, id));
    g.tags = tags;
    return g;
}

inline OrderTagModel link(TagGroup g) {
    OrderTagModel l;
    l.tagGroupId = g.id;
    l.productId = 1;
    // The group is moved last because its id is read above.
    l.tagGroup = std::move(g);
    return l;
}

inline PortionModel portion(qint64 id, std::optional<double> price, QString name) {
    PortionModel p;
    p.id = id;
    p.productId = 1;
    p.price = price;
    p.displayName = std::move(name);
    return p;
}

inline ProductModel product(QList<TagGroup> groups = {}, QList<PortionModel> portions = {}) {
    ProductModel p;
    p.id = 1;
    p.displayName = QStringLiteral("Burger");
    p.velmoName = QStringLiteral("BURGER");
    p.desc = QStringLiteral("<b>Juicy</b> |#|beef|#|#{}");
    p.savedPath = QString();
    p.price = 1.0;
    // An empty list stands for the two default portions, 11 and 12, so a product without portions
    // has to be altered after this call.
    if (portions.isEmpty())
        portions = {portion(11, 4.5, QStringLiteral("Normal")), portion(12, 6.0, QStringLiteral("Large"))};
    p.portions = std::move(portions);
    for (TagGroup& g : groups) p.orderTags.append(link(std::move(g)));
    return p;
}

}  // namespace ProductDetailFixtures
