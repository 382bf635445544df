#include "SoakFaults.h"

std::unique_ptr<SoakFaults> faultsNamed(const QString& name) {
    if (name.isEmpty() || name == QLatin1String("none")) return std::make_unique<SoakFaults>();
    return nullptr;
}
