#include "ui/MenuPicture.h"

#include "core/GVariables.h"
#include "core/MediaPaths.h"
#include "ui/AssetPictures.h"

QUrl MenuPicture::savedPicture(const std::optional<QString>& savedPath) {
    if (!savedPath || savedPath->isEmpty()) return {};
    return QUrl::fromLocalFile(*savedPath);
}

QUrl MenuPicture::placeholder() { return AssetPictures::address(GVariables::mediaPaths().placeHolder); }
