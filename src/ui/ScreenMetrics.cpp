/*
 * Keeps the screen's size and the tablet flag, from which the sizes are worked out anew at each
 * call. Both start from the primary screen and the platform profile; setScreenSize() and
 * refreshProfile() replace them later and emit changed() only when the value differs.
 */
#include "ui/ScreenMetrics.h"

#include "platform/PlatformProfile.h"

#include <QGuiApplication>
#include <QScreen>

ScreenMetrics::ScreenMetrics(QObject* parent) : QObject(parent), m_size(1080, 1920) {
    // Without a screen the 1080 x 1920 portrait size stays until setScreenSize() is called.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) m_size = screen->size();
    m_tablet = platformProfile() == PlatformProfile::Tablet;
}

ScreenMetrics& ScreenMetrics::instance() {
    static ScreenMetrics* metrics = new ScreenMetrics;  // lives for the run, like the window
    return *metrics;
}

void ScreenMetrics::setScreenSize(double width, double height) {
    const QSizeF size(width, height);
    // A size with a side of zero or less is ignored, so the last usable one stays.
    if (size.isEmpty() || size == m_size) return;
    m_size = size;
    Q_EMIT changed();
}

void ScreenMetrics::refreshProfile() {
    const bool tablet = platformProfile() == PlatformProfile::Tablet;
    if (tablet == m_tablet) return;
    m_tablet = tablet;
    Q_EMIT changed();
}

double ScreenMetrics::tileSide(QSizeF screen, bool tablet) {
    const double factor = tablet ? 0.2 : 0.11;
    // On 1080 x 1920 this gives 211.2, or 384 on a tablet, whichever way the screen is turned.
    return (screen.width() > screen.height() ? screen.width() : screen.height()) * factor;
}

QSizeF ScreenMetrics::afterPaymentSize() const { return {w(0.45), h(m_tablet ? 0.42 : 0.25)}; }

QSizeF ScreenMetrics::orderDoneSize() const { return {w(0.55), h(m_tablet ? 0.42 : 0.40)}; }

// Both sides follow the shortest side, so turning the screen keeps the box: 324 x 216 on 1080 x
// 1920.
QSize ScreenMetrics::productDetailPictureSize() const { return QSizeF(shortest(0.3), shortest(0.2)).toSize(); }

QSizeF ScreenMetrics::receiptPanelSize() const {
    return {longest(m_tablet ? 0.37 : 0.3), shortest(m_tablet ? 0.355 : 0.25)};
}
