/*
 * Saved files and the built-in placeholder get their addresses from different sources; a missing
 * path gives an empty address, not the placeholder.
 */
#include "ui/MenuPicture.h"

#include "core/GVariables.h"
#include "core/MediaPaths.h"
#include "ui/AssetPictures.h"
#include "ui/SavedPictures.h"

QUrl MenuPicture::savedPicture(const std::optional<QString>& savedPath) {
    if (!savedPath || savedPath->isEmpty()) return {};
    return SavedPictures::address(*savedPath);
}

QUrl MenuPicture::placeholder() { return AssetPictures::address(GVariables::mediaPaths().placeHolder); }
