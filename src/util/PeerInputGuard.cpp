#include "util/PeerInputGuard.h"

#include "util/AppError.h"

#include <QDebug>

namespace PeerInputGuard {

void report(const char* handler, std::exception_ptr failure) {
    try {
        qWarning().noquote() << QStringLiteral("%1 failed and was stopped: %2").arg(QLatin1String(handler), AppError::textOf(failure));
    } catch (...) {
        // Nothing may leave the guard, not even a failure to log.
    }
}

}  // namespace PeerInputGuard
