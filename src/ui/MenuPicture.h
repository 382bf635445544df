#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// Pictures of the menu cards: a saved file, or the placeholder where there is none or it
// cannot be shown (the card switches to the placeholder when the file fails to load).
namespace MenuPicture {

// The saved file's address; empty for no path or an empty one.
QUrl savedPicture(const std::optional<QString>& savedPath);
QUrl placeholder();

}  // namespace MenuPicture
