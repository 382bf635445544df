pragma ComponentBehavior: Bound
import QtQuick
import Kiosk

// The product-detail dialog: slides in from the bottom while fading in over 250 ms above
// a black barrier at 85 %; a tap on the barrier closes it as cancel does. The portrait or
// landscape form follows the settings state's orientation.
Item {
    id: dialog
    objectName: "productDetailDialog"
    property RouteHandle routeHandle
    property ProductDetailDialogModel detail
    property bool transparentBarrier: true
    // The route takes no press while the dialog fades in.
    Binding { target: dialog.routeHandle; property: "entering"; value: fadeIn.running }

    Rectangle {
        id: barrier
        objectName: "productDetailBarrier"
        anchors.fill: parent
        color: "black"
        opacity: 0
        MouseArea {
            anchors.fill: parent
            onClicked: dialog.routeHandle.dismiss()
        }
    }

    Item {
        id: stage
        width: parent.width
        height: parent.height
        opacity: 0
        transform: Translate { id: slide; y: dialog.height }

        // The form is made with its detail already set, as its fields read it from the start.
        Loader {
            id: form
            anchors.fill: parent
            readonly property ProductDetailDialogModel detail: dialog.detail
            readonly property bool landscape: form.detail ? form.detail.landscape : false
            function build() {
                form.setSource(Qt.resolvedUrl(form.landscape ? "../productdetail/LandScapeProductDetail.qml" : "../productdetail/ProductDetail.qml"),
                               { detail: form.detail })
            }
            onDetailChanged: build()
            onLandscapeChanged: build()
            Component.onCompleted: build()
        }
    }

    ParallelAnimation {
        id: fadeIn
        running: true
        NumberAnimation { target: barrier; property: "opacity"; from: 0; to: 0.85; duration: 250 }
        NumberAnimation { target: stage; property: "opacity"; from: 0; to: 1; duration: 250 }
        NumberAnimation { target: slide; property: "y"; from: dialog.height * 0.3; to: 0; duration: 250; easing.type: Easing.OutCubic }
    }
}
