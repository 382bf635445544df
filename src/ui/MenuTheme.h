#pragma once

#include "models/SettingsModel.h"

#include <QColor>
#include <QObject>
#include <optional>

// The kiosk theme as the main screen and the menu use it. Each value has its default for
// when there are no settings, no theme, no value, or a colour that is not six hexadecimal
// digits.
struct MenuTheme {
    Q_GADGET
    Q_PROPERTY(QColor backgroundColor MEMBER backgroundColor CONSTANT)
    Q_PROPERTY(QColor categoryTextColor MEMBER categoryTextColor CONSTANT)
    Q_PROPERTY(QColor categoryBackgroundColor MEMBER categoryBackgroundColor CONSTANT)
    Q_PROPERTY(int categoryFontSize MEMBER categoryFontSize CONSTANT)
    Q_PROPERTY(int categoryRowCount MEMBER categoryRowCount CONSTANT)
    Q_PROPERTY(QColor productBackgroundColor MEMBER productBackgroundColor CONSTANT)
    Q_PROPERTY(QColor productTitleColor MEMBER productTitleColor CONSTANT)
    Q_PROPERTY(int productFontSize MEMBER productFontSize CONSTANT)

public:
    QColor backgroundColor = Qt::white;
    QColor categoryTextColor = Qt::white;
    // The reverse (black or white) of the category text colour at the theme's transparency.
    QColor categoryBackgroundColor;
    int categoryFontSize = 18;
    // Product columns of the portrait menu; a count below 1 counts as the default.
    int categoryRowCount = 3;
    QColor productBackgroundColor = Qt::white;
    QColor productTitleColor = Qt::black;
    int productFontSize = 16;

    static MenuTheme of(const std::optional<SettingsModel>& settings);
    // The settings state's current theme.
    static MenuTheme current();

    bool operator==(const MenuTheme&) const = default;
};
