import QtQuick

// The attract screen: the advertisements until a customer touches the screen.
Rectangle {
    objectName: "homeAdsView"
    property var routeHandle
    property var ads: []
    color: "white"

    Image {
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        source: ads.length > 0 ? "file:" + ads[0].savedPath : "qrc:/assets/images/place_holder.png"
    }
}
