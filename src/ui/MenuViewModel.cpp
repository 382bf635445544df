#include "ui/MenuViewModel.h"

#include "app/GVariables.h"
#include "ui/MediaPaths.h"

std::optional<QString> MenuViewModel::getAllergenPathFromId(const QString& id) {
    bool parsed = false;
    const int number = id.toInt(&parsed);
    const MediaPaths& paths = GVariables::mediaPaths();
    // Indexed by allergen id.
    const QString* const pictures[] = {
        &paths.allergenLupine,  &paths.allergenFish,     &paths.allergenGluten,  &paths.allergenMustard,
        &paths.allergenCelery,  &paths.allergenSulfur,   &paths.allergenTreenuts, &paths.allergenPeanuts,
        &paths.allergenSoy,     &paths.allergenSesame,   &paths.allergenMilk,    &paths.allergenEgg,
        &paths.allergenCrustaceanShellfish, &paths.allergenMollusc,
    };
    constexpr int count = int(sizeof(pictures) / sizeof(pictures[0]));
    if (!parsed || number < 0 || number >= count) return std::nullopt;
    return *pictures[number];
}
