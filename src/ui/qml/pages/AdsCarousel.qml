import QtQuick
import Kiosk

// The attract screen's carousel. Its slides are components of their own, which reach nothing
// of the page by name: they read the screen's model here.
PathView {
    property HomeAdsViewModel screen
}
