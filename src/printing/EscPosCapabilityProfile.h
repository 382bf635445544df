#pragma once

#include <QString>

// What a printer model understands, looked up by name in the builder's own table.
struct EscPosCapabilityProfile {
    QString name;
    QString description;
    bool kanji = true;  // takes FS . (Kanji off) and the FS & / FS C prefix

    // Throws AppError when the table has no profile of that name.
    static EscPosCapabilityProfile load(const QString& name);
};
