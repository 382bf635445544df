#pragma once

#include "models/ProductModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class ProductDetailProvider;
class RouteHandle;
class ScrollController;

// The logic behind the product-detail dialog and its order tag sections. It owns the
// dialog's selection state (created with the dialog, dropped with it) and turns it into
// what the QML forms show; every tap comes back here. The dialog redraws whenever the
// selection or the settings state notifies (revision).
//
// Sections are addressed by the index of the product's order tag link, tags by their index
// in that link's group.
class ProductDetailDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the service that opens its screen")
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(bool landscape READ landscape NOTIFY changed)
    Q_PROPERTY(bool isEdit READ isEdit CONSTANT)
    Q_PROPERTY(QObject* scrollController READ scrollControllerObject CONSTANT)
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY changed)
    Q_PROPERTY(QString addText READ addText NOTIFY changed)
    Q_PROPERTY(QString quantityLabel READ quantityLabel NOTIFY changed)
    Q_PROPERTY(QString quantityText READ quantityText NOTIFY changed)
    Q_PROPERTY(QString portionsLabel READ portionsLabel NOTIFY changed)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QUrl pictureUrl READ pictureUrl CONSTANT)
    Q_PROPERTY(QVariantList allergenUrls READ allergenUrls CONSTANT)
    Q_PROPERTY(QString priceText READ priceText NOTIFY changed)
    Q_PROPERTY(int portionCount READ portionCount CONSTANT)
    Q_PROPERTY(int sectionCount READ sectionCount CONSTANT)
    Q_PROPERTY(double cardPictureFactor READ cardPictureFactor NOTIFY changed)
    Q_PROPERTY(double tagButtonWidth READ tagButtonWidth NOTIFY changed)
    Q_PROPERTY(double tagButtonHeight READ tagButtonHeight NOTIFY changed)
    Q_PROPERTY(double tagIconSize READ tagIconSize NOTIFY changed)

public:
    // The product passed in stays untouched; isEdit: it is a basket line to replace.
    ProductDetailDialogModel(ProductModel product, bool isEdit, QObject* parent = nullptr);
    ~ProductDetailDialogModel() override;

    ProductDetailProvider& provider() const { return *m_provider; }
    // The dialog's own route: cancel and a finished add close it.
    void attach(RouteHandle* route) { m_route = route; }

    int revision() const { return m_revision; }
    bool landscape() const;
    bool isEdit() const { return m_isEdit; }
    QString cancelText() const;
    QString addText() const;
    QString quantityLabel() const;
    QString quantityText() const;
    QString portionsLabel() const;
    QString name() const;
    QString description() const;
    QUrl pictureUrl() const { return m_pictureUrl; }
    QVariantList allergenUrls() const;
    QString priceText() const;
    int portionCount() const;
    int sectionCount() const;
    double cardPictureFactor() const;
    double tagButtonWidth() const;
    double tagButtonHeight() const;
    double tagIconSize() const;
    // The landscape field list's height inside a white area of the given height: the area
    // less a reserve of the screen height (0.38 on the desktop, 0.34 on a tablet) that the
    // picture row and the buttons take.
    Q_INVOKABLE double landscapeListHeight(double areaHeight) const;

    // One portion tile: name, priceText ("" at price 0), ticked.
    Q_INVOKABLE QVariantMap portion(int index) const;
    // One section: title, minMax, bold, collapsible, open, arrowDown, showMinMax, cards
    // (picture cards, else checkbox tiles), tileFactor (share of the width), tagCount.
    Q_INVOKABLE QVariantMap section(int group) const;
    // One tag: tileName, cardName, priceText, ticked, count, countText, singleButton,
    // buttonText, dropDown, dropDownItems, dropDownIndex, hasPicture, pictureUrl.
    Q_INVOKABLE QVariantMap tag(int group, int index) const;

    Q_INVOKABLE void increaseQuantity();
    Q_INVOKABLE void decreaseQuantity();
    Q_INVOKABLE void choosePortion(int index);
    // The picture card's tap: toggles the tag within the group rules.
    Q_INVOKABLE void changeTagStatus(int group, int index);
    // The checkbox tile's box.
    Q_INVOKABLE void setTagTicked(int group, int index, bool ticked);
    Q_INVOKABLE void tagPlus(int group, int index);
    Q_INVOKABLE void tagMinus(int group, int index);
    // The count drop-down's choice n.
    Q_INVOKABLE void chooseTagCount(int group, int index, int count);
    // The customer opened or closed a collapsible section.
    Q_INVOKABLE void setSectionOpen(int group, bool open);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void add();

    // The add step: validation, the requirement dialog or the basket call, then closing the
    // dialog and the added-to-basket confirmation.
    QCoro::Task<void> addToBasket();
    // The scroll that follows opening the last section (its timer's handler).
    void scrollAfterLastSectionOpened();

    // The confirmation closes this long after it was shown; the scroll follows the opening
    // of the last section this long after it.
    int confirmationMs = 1000;
    int sectionScrollDelayMs = 100;

Q_SIGNALS:
    void changed();

private:
    QObject* scrollControllerObject() const;
    const TagGroup* groupAt(int group) const;
    const Tags* tagAt(int group, int index) const;
    void redraw();
    void resetSections();

    ProductModel m_passed;
    bool m_isEdit;
    ProductDetailProvider* m_provider;
    QPointer<RouteHandle> m_route;
    int m_revision = 0;
    bool m_wasLandscape;
    QList<bool> m_expanded;  // the arrows: set by each open or close
    QList<bool> m_open;      // each collapsible section's own open state
    QUrl m_pictureUrl;
    QList<QList<QUrl>> m_tagPictures;
};
