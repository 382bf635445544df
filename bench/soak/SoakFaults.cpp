/*
 * Makes the fault mode a name asks for and hands its ownership to the caller.
 */
#include "SoakFaults.h"

#include "RandomFaults.h"

std::unique_ptr<SoakFaults> faultsNamed(const QString& name) {
    if (name.isEmpty() || name == QLatin1String("none")) return std::make_unique<SoakFaults>();
    if (name == QLatin1String("random")) {
        bool ok = false;
        const uint seed = qEnvironmentVariable("KIOSK_BENCH_SOAK_SEED").toUInt(&ok);
        // An unset or unreadable seed falls back to 27.
        return std::make_unique<RandomFaults>(ok ? seed : 27u);
    }
    return nullptr;
}
