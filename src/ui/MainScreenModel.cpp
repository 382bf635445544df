/*
 * Tells the main screen its background colour and whether the basket button shows. Both are worked
 * out at each read, with no copy kept here, so changes of the settings or the basket are passed on
 * as this model's own signal.
 */
#include "ui/MainScreenModel.h"

#include "core/GVariables.h"
#include "state/BasketProvider.h"
#include "state/SettingProvider.h"
#include "ui/MenuTheme.h"
#include "ui/SavedPictures.h"

MainScreenModel::MainScreenModel(QObject* parent) : QObject(parent) {
    connect(&GVariables::settingProvider(), &SettingProvider::changed, this, &MainScreenModel::changed);
    connect(&GVariables::basketProvider(), &BasketProvider::changed, this, &MainScreenModel::changed);
    // The basket sheet's lines show their pictures at one size: decoded ahead as they come.
    connect(&GVariables::basketProvider(), &BasketProvider::changed, this, [] {
        // Each picture is listed once: lines with the paths a, a and b give a, b. An emptied
        // basket passes an empty list.
        QStringList pictures;
        for (const ProductModel& line : GVariables::basketProvider().basket())
            if (line.savedPath && !line.savedPath->isEmpty() && !pictures.contains(*line.savedPath)) pictures.append(*line.savedPath);
        SavedPictures::showAlike(QStringLiteral("basket lines"), pictures);
    });
}

QColor MainScreenModel::backgroundColor() const { return MenuTheme::current().backgroundColor; }

bool MainScreenModel::showsBasketButton() const { return GVariables::basketProvider().count() > 0; }
