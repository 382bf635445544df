#pragma once

#include "models/Ads.h"

#include <QColor>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// The kind of the splash media.
enum class SplashMimeType { image, video };

// Screen-size and text helpers, advertisement filtering, preparing for a new customer.
class Calculations {
public:
    Calculations();
    virtual ~Calculations() = default;

    // The screen in logical pixels, as the root window reports it.
    double longestSide() const;
    double shortestSide() const;
    double maxHeigth() const;

    // The longest text; of equally long texts the later one. Empty for an empty list.
    QString getLongestStringFromList(const QStringList& texts) const;
    // Black on a light colour (relative luminance above 0.179), white otherwise.
    QColor getReverseColor(const QColor& color) const;
    bool containsArabic(const QString& text) const;
    // video when the extension's MIME type is a video type; image otherwise.
    SplashMimeType checkMimeType(const QString& extension) const;

    // The advertisements whose saved pictures fit the screen: at least as wide as high in
    // landscape, higher than wide in portrait (by the size its file's header gives); in the
    // given order. An advertisement without a saved picture is skipped; one whose picture's
    // size cannot be read, and one that would be shown first but does not decode, is dropped
    // and logged under "Get Ads by Orientation".
    QCoro::Task<QList<Ads>> getAdsByOrientation(QList<Ads> ads) const;

    // The same with the pictures read ahead (readAdPictures, for the same list), so that it
    // runs while the start-up reads the rest: on a pool thread, the shape of each picture from
    // its file's header, and the first that fits the screen's orientation as it is then and
    // decodes, decoded at the size the screen shows it (the attract screen's first slide takes
    // it). Any other that does not decode shows the placeholder on its slide when its turn comes.
    struct AdPictureShape {
        bool wide = false;  // at least as wide as high
        QString error;      // why it is dropped: its size could not be read, or it would be shown first and does not decode
    };
    struct AdPictureRead {
        QList<AdPictureShape> shapes;  // one for each advertisement, in order
        qsizetype first = -1;          // the one decoded, if any
        QImage picture;
        QSize original;
    };
    using AdPictureShapes = QFuture<AdPictureRead>;
    AdPictureShapes readAdPictures(const QList<Ads>& ads) const;
    QCoro::Task<QList<Ads>> getAdsByOrientation(QList<Ads> ads, AdPictureShapes shapes) const;

    // Readies the kiosk for the next customer: the first customer language and the default
    // delivery type, an empty basket, and the attract screen with the fitting advertisements
    // as the only page (after popping the top page when asked). Every step runs whatever an
    // earlier one met: a failed step is logged and gives way to the next. A call made while
    // one is under way waits for that one and opens nothing of its own.
    QCoro::Task<void> prepareForNewCustomer(bool popBeforePushing = false);

    // Reads the attract screen's advertisements: by default the home advertisements of the
    // local cache (banners excluded); tests put their own in place.
    std::function<QCoro::Task<QList<Ads>>()> homeAdsReader;

private:
    QCoro::Task<void> readyForNewCustomer(bool popBeforePushing);
    // Finished when the readying under way ends; none while nothing is being readied.
    std::optional<QFuture<void>> m_readying;
};
