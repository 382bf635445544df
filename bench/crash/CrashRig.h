#pragma once

#include "util/JsonRead.h"

#include <QString>

// The kiosk of the crash soak, in a process of its own that the soak kills: the real services
// (the sale road from Pay with its dialogs drawn offscreen, the four terminal clients, the
// ticket step, the log service with its outbox, the sale journal) in folders that outlive it,
// against the peers the soak's own process serves on loopback. Its secure records are the
// soak's (in memory, the same at every start).
//
// Each start settles what the journal holds, as the kiosk's start does before the attract
// screen ("settled"), then sells sales first..last one after another ("begin <n>" before Pay,
// "ended <n>" once the sale is over), and, told to drain, waits until the log outbox is empty
// ("drained"). Sale n pays at terminal kind (n - 1) % 4 (CCV, Dojo, Ingenico, Worldline) the
// amount CrashRig::cents(n), in two lines named "Sale <n> Line 1" and "Sale <n> Line 2".
namespace CrashRig {

// The configuration the soak hands the rig (JSON in the environment variable below): "folder",
// "first", "last", "drain", and the loopback ports "pos", "ccv", "dojo", "bridge", "gateway",
// "collector", "printer".
inline const char* configVariable = "KIOSK_CRASH_RIG";

inline qint64 cents(int sale) { return 500 + sale; }
inline QString kindOf(int sale) {
    static const char* const kinds[] = {"ccv", "dojo", "ingenico", "worldline"};
    return QString::fromLatin1(kinds[(sale - 1) % 4]);
}
inline QString lineName(int sale, int line) { return QStringLiteral("Sale %1 Line %2").arg(sale).arg(line); }

// Runs the rig; the process's exit code.
int run(const Json& config);

}  // namespace CrashRig
