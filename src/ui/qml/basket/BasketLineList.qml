pragma ComponentBehavior: Bound
import QtQuick

// The lines in a vertically scrolling list, each row followed by its divider.
ListView {
    id: list
    objectName: "basketLines"
    property var basket
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: basket.lines
    delegate: BasketGridContainer {
        required property int index
        required property string name
        required property url picture
        required property bool loading
        required property string portionName
        required property var tagTexts
        required property string quantityText
        required property string totalText
        objectName: "basketLine" + index
        basket: list.basket
        lineIndex: index
        line: ({ name: name, picture: picture, loading: loading, portionName: portionName,
                 tagTexts: tagTexts, quantityText: quantityText, totalText: totalText })
    }
}
