#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <QStringList>
#include <optional>

// One reply of the card gateway, read from its "key;value;key;value..." text: the display
// lines, the status, and a last key left without a value.
struct WorldLineTimResponse {
    QStringList display;
    std::optional<QString> status;
    QStringList other;

    // Fields are split at every ";" (empty ones count) and read in pairs; a key seen again
    // collects its values in order, the first value of a key is the one kept otherwise.
    static WorldLineTimResponse fromText(const QString& text);
    // {"display": [...], "status": ..., "other": [...]}
    Json toJson() const;

    bool operator==(const WorldLineTimResponse&) const = default;
};
