#pragma once

#include "TestWorld.h"
#include "core/GVariables.h"
#include "db/Database.h"
#include "db/DatabaseHelper.h"
#include "models/ProductModel.h"
#include "models/TagGroup.h"
#include "util/WaitForTask.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>
#include <optional>

// A fresh local cache in the world's documents, with helpers that write menu rows the way the
// refill stores them, and pictures (in a folder of their own) to stand for saved media.
//
// The standard menu: "Burgers" (picture) with a one-portion product without tags (11), one
// with a tag group (12), one with two portions (13) and one without a portion (14); "Drinks"
// with only a point-of-sale name and no picture, holding a one-portion product (21); "Desserts"
// with an empty product list. A portion and a tag link name a product that no category has.
struct MenuCacheFixture {
    QTemporaryDir folder;

    explicit MenuCacheFixture(TestWorld& world) { world.withDatabase(); }

    Database& db() { return *waitForTask(GVariables::dbHelper().getDatabase()); }

    static ProductModel product(qint64 id, const QString& name, const QString& savedPath = {}) {
        ProductModel p;
        p.id = id;
        p.displayName = name;
        p.velmoName = name.toUpper();
        p.savedPath = savedPath;
        p.isActive = true;
        return p;
    }
    void addCategory(qint64 id, std::optional<QString> displayName, const QList<ProductModel>& products,
                     const QString& savedPath = {}, std::optional<QString> velmoName = std::nullopt) {
        Json list = Json::array();
        for (const ProductModel& p : products) list.push_back(p.toJson());
        db().insert(db().categoriesTable(),
                    CategoriesTableData{.id = id, .velmoName = velmoName, .displayName = displayName, .isActive = true,
                                        .productsJson = QString::fromStdString(list.dump()),
                                        .savedPath = savedPath.isEmpty() ? std::nullopt : std::optional<QString>(savedPath)});
    }
    // A category row whose stored product list cannot be read.
    void addBrokenCategory(qint64 id) {
        db().insert(db().categoriesTable(), CategoriesTableData{.id = id, .displayName = QStringLiteral("Broken"),
                                                                .productsJson = QStringLiteral("{not a list")});
    }
    void addPortion(qint64 id, qint64 productId, double price, const QString& name = QStringLiteral("Normal")) {
        db().insert(db().portionsTable(), PortionsTableData{.id = id, .displayName = name, .productId = productId,
                                                             .price = QString::number(price, 'f', 2)});
    }
    void addTagLink(qint64 id, qint64 productId, qint64 groupId) {
        TagGroup group;
        group.id = groupId;
        group.displayName = QStringLiteral("Sauces");
        group.min = 0;
        group.max = 1;
        Tags tag;
        tag.id = groupId * 10 + 1;
        tag.tagGroupId = groupId;
        tag.displayName = QStringLiteral("Ketchup");
        tag.price = 0.0;
        tag.count = 0;
        group.tags = QList<Tags>{tag};
        db().insert(db().orderTagTable(), OrderTagTableData{.id = id, .productId = productId, .tagGroupId = groupId,
                                                             .tagGroup = QString::fromStdString(group.toJson().dump())});
    }

    // A picture file standing for a downloaded one: a coloured field with a lighter disc.
    QString picture(const QString& name, QColor colour, QSize size = QSize(400, 300)) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colour.lighter(150));
        painter.setPen(Qt::NoPen);
        const int side = qMin(size.width(), size.height()) * 2 / 3;
        painter.drawEllipse(QRect((size.width() - side) / 2, (size.height() - side) / 2, side, side));
        painter.end();
        const QString path = folder.filePath(name + QStringLiteral(".png"));
        image.save(path);
        return path;
    }

    void standardMenu(bool withPictures = false) {
        const auto pic = [&](const char* name, QColor colour) {
            return withPictures ? picture(QLatin1String(name), colour) : QString();
        };
        addCategory(1, QStringLiteral("Burgers"),
                    {product(11, QStringLiteral("Cheeseburger"), pic("cheeseburger", QColor(0xd8, 0x8b, 0x3a))),
                     product(12, QStringLiteral("Chicken burger"), pic("chicken", QColor(0xe0, 0xb0, 0x50))),
                     product(13, QStringLiteral("Double burger"), pic("double", QColor(0x9c, 0x4a, 0x2a))),
                     product(14, QStringLiteral("Veggie wrap"), pic("wrap", QColor(0x6a, 0xa8, 0x4f)))},
                    pic("burgers", QColor(0xb3, 0x5a, 0x2b)));
        addCategory(2, std::nullopt, {product(21, QStringLiteral("Cola"), pic("cola", QColor(0x5a, 0x1e, 0x16)))}, QString(),
                    QStringLiteral("DRINKS"));
        addCategory(3, QStringLiteral("Desserts"), {}, pic("desserts", QColor(0xf2, 0xc4, 0xce)));
        addPortion(111, 11, 8.5);
        addPortion(121, 12, 9.0);
        addPortion(131, 13, 11.0, QStringLiteral("Normal"));
        addPortion(132, 13, 13.5, QStringLiteral("Large"));
        addPortion(211, 21, 2.5);
        addPortion(991, 99, 1.0);  // names no product of the menu
        addTagLink(1, 12, 7);
        addTagLink(2, 99, 8);
    }
};
