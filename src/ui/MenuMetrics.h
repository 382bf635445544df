#pragma once

#include <QObject>
#include <QSizeF>

// The sizes of both menu layouts, from the screen size, the settings state's orientation
// (as the root view reports it), the platform rules and the theme's column count.
struct MenuMetrics {
    Q_GADGET
    // Portrait: the category column and the product grid.
    Q_PROPERTY(double categoryColumnWidth MEMBER categoryColumnWidth CONSTANT)
    Q_PROPERTY(double productAreaWidth MEMBER productAreaWidth CONSTANT)
    Q_PROPERTY(int productColumns MEMBER productColumns CONSTANT)
    Q_PROPERTY(double productTileWidth MEMBER productTileWidth CONSTANT)
    Q_PROPERTY(double productTileHeight MEMBER productTileHeight CONSTANT)
    Q_PROPERTY(double productCellWidth MEMBER productCellWidth CONSTANT)
    Q_PROPERTY(double productCellHeight MEMBER productCellHeight CONSTANT)
    Q_PROPERTY(double productTileSideMargin MEMBER productTileSideMargin CONSTANT)
    Q_PROPERTY(double productPictureHeight MEMBER productPictureHeight CONSTANT)
    Q_PROPERTY(double productTextHeight MEMBER productTextHeight CONSTANT)
    // Category cards: the portrait column gives them its width; the landscape strip its height.
    Q_PROPERTY(double categoryCardWidth MEMBER categoryCardWidth CONSTANT)
    Q_PROPERTY(double categoryCardHeight MEMBER categoryCardHeight CONSTANT)
    Q_PROPERTY(double columnCardWidth MEMBER columnCardWidth CONSTANT)
    Q_PROPERTY(double stripCardHeight MEMBER stripCardHeight CONSTANT)
    Q_PROPERTY(double categoryStripHeight MEMBER categoryStripHeight CONSTANT)
    Q_PROPERTY(double categoryStripSpacing MEMBER categoryStripSpacing CONSTANT)
    Q_PROPERTY(double categoryStripPadding MEMBER categoryStripPadding CONSTANT)
    Q_PROPERTY(double categoryNameStripHeight MEMBER categoryNameStripHeight CONSTANT)
    Q_PROPERTY(double stripScrollStep MEMBER stripScrollStep CONSTANT)
    Q_PROPERTY(int stripScrollMs MEMBER stripScrollMs CONSTANT)
    // Landscape product grid.
    Q_PROPERTY(int horizontalColumns MEMBER horizontalColumns CONSTANT)
    Q_PROPERTY(double horizontalRowHeight MEMBER horizontalRowHeight CONSTANT)
    Q_PROPERTY(double horizontalSpacing MEMBER horizontalSpacing CONSTANT)

public:
    struct Inputs {
        QSizeF screen;
        bool settingsLandscape = false;  // the settings state's orientation
        bool tablet = false;
        int rowCount = 3;                // the theme's product columns (below 1: 3)
    };
    static MenuMetrics compute(const Inputs& inputs);
    // The inputs as the screen metrics, the settings state and the theme give them now.
    static MenuMetrics current();

    // The width of one landscape tile in a grid of this width.
    Q_INVOKABLE double horizontalTileWidth(double gridWidth) const;
    // Where an arrow of the landscape strip scrolls to: one step back (-1) or on (+1),
    // kept inside the list.
    Q_INVOKABLE double stripScrollTarget(double offset, int direction, double maxOffset) const;

    double categoryColumnWidth = 0;
    double productAreaWidth = 0;
    int productColumns = 3;
    double productTileWidth = 0;
    double productTileHeight = 0;
    double productCellWidth = 0;
    double productCellHeight = 0;
    double productTileSideMargin = 10;
    double productPictureHeight = 0;
    double productTextHeight = 0;
    double categoryCardWidth = 0;
    double categoryCardHeight = 0;
    double columnCardWidth = 0;
    double stripCardHeight = 0;
    double categoryStripHeight = 0;
    double categoryStripSpacing = 24;
    double categoryStripPadding = 16;
    double categoryNameStripHeight = 50;
    double stripScrollStep = 360;
    int stripScrollMs = 500;
    int horizontalColumns = 5;
    double horizontalRowHeight = 0;
    double horizontalSpacing = 12;

    bool operator==(const MenuMetrics&) const = default;
};
