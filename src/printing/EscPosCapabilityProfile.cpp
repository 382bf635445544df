/*
 * Looks a printer profile up by exact, case-sensitive name in a fixed table and returns a copy, so
 * changing the result leaves the table as it was.
 */
#include "printing/EscPosCapabilityProfile.h"

#include "util/AppError.h"

#include <array>

namespace {
// The profiles the kiosk knows. Receipts use "default".
const std::array<EscPosCapabilityProfile, 1>& table() {
    static const std::array<EscPosCapabilityProfile, 1> profiles{
        EscPosCapabilityProfile{QStringLiteral("default"), QStringLiteral("Generic ESC/POS printer"), true},
    };
    return profiles;
}
}  // namespace

EscPosCapabilityProfile EscPosCapabilityProfile::load(const QString& name) {
    for (const EscPosCapabilityProfile& profile : table())
        if (profile.name == name) return profile;
    // No fallback to "default": an empty name ends here too.
    throw AppError(QStringLiteral("The printer capability profile \"%1\" does not exist").arg(name));
}
