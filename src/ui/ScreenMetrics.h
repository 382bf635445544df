#pragma once

#include <QObject>
#include <QSize>
#include <QSizeF>

// The one source of screen-relative sizes: fractions of the screen's width, height,
// shortest and longest side, and the sizes of the common controls that follow from them.
// Desktop and tablet rules differ (PlatformProfile); the root window reports its size.
class ScreenMetrics : public QObject {
    Q_OBJECT
    Q_PROPERTY(double width READ width NOTIFY changed)
    Q_PROPERTY(double height READ height NOTIFY changed)
    Q_PROPERTY(double shortestSide READ shortestSide NOTIFY changed)
    Q_PROPERTY(double longestSide READ longestSide NOTIFY changed)
    Q_PROPERTY(bool landscape READ landscape NOTIFY changed)
    Q_PROPERTY(bool tablet READ tablet NOTIFY changed)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY changed)
    Q_PROPERTY(double lowWidth READ lowWidth NOTIFY changed)
    Q_PROPERTY(double roundedButtonHeight READ roundedButtonHeight NOTIFY changed)
    Q_PROPERTY(double modalTileSide READ modalTileSide NOTIFY changed)

public:
    explicit ScreenMetrics(QObject* parent = nullptr);
    static ScreenMetrics& instance();

    // The root window reports its size on every change; tests set it directly.
    Q_INVOKABLE void setScreenSize(double width, double height);
    // Re-reads the platform profile (tests switch it).
    void refreshProfile();

    double width() const { return m_size.width(); }
    double height() const { return m_size.height(); }
    double shortestSide() const { return qMin(m_size.width(), m_size.height()); }
    double longestSide() const { return qMax(m_size.width(), m_size.height()); }
    bool landscape() const { return m_size.width() > m_size.height(); }
    bool tablet() const { return m_tablet; }

    Q_INVOKABLE double w(double fraction) const { return width() * fraction; }
    Q_INVOKABLE double h(double fraction) const { return height() * fraction; }
    Q_INVOKABLE double shortest(double fraction) const { return shortestSide() * fraction; }
    Q_INVOKABLE double longest(double fraction) const { return longestSide() * fraction; }

    // One percent of the screen height / width, and the sizes built on them.
    double heightUnit() const { return height() * 0.01; }
    double widthUnit() const { return width() * 0.01; }
    double lowWidth() const { return widthUnit() * 1.5; }
    double fontSize() const { return (widthUnit() + heightUnit()) / 2; }
    double extremeHeight() const { return heightUnit() * 10; }
    double roundedButtonHeight() const { return heightUnit() * 6; }

    // The side of one choice tile of the order-type and payment-type pages.
    static double tileSide(QSizeF screen, bool tablet);
    double modalTileSide() const { return tileSide(m_size, m_tablet); }

    // Content boxes of the waiting-for-the-kitchen and order-done dialogs.
    Q_INVOKABLE QSizeF afterPaymentSize() const;
    Q_INVOKABLE QSizeF orderDoneSize() const;
    // The icon of a labelled value box.
    Q_INVOKABLE double infoBoxIconSize(bool compact) const { return shortest(compact ? 0.05 : 0.06); }
    // The product detail's picture box, in whole pixels: its picture is decoded at that size.
    Q_INVOKABLE QSize productDetailPictureSize() const;
    // The receipt-channel panel and its send button.
    Q_INVOKABLE QSizeF receiptPanelSize() const;
    Q_INVOKABLE double receiptButtonHeight() const { return longest(m_tablet ? 0.038 : 0.026); }

Q_SIGNALS:
    void changed();

private:
    QSizeF m_size;
    bool m_tablet = false;
};
