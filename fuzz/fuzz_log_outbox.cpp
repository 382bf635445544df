// The log outbox file as the kiosk finds it at start: written by an earlier run, perhaps cut
// short or damaged by a crash or a disk.
#include "FuzzSupport.h"
#include "app/LogOutboxFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const LogOutboxFile::Contents contents = LogOutboxFile::read(FuzzSupport::bytes(data, size));
    qint64 seq = 0;
    for (const LogOutboxEntry& entry : contents.entries) {
        if (entry.seq != ++seq) FuzzSupport::broken("the events kept are numbered 1, 2, ... in order");
        if (!entry.post && !entry.cloudLog) FuzzSupport::broken("an event kept has something due");
    }
    if (contents.clean() && contents.maybeChargePutAside()) FuzzSupport::broken("a clean read puts nothing aside");
    // What the reader kept, written again, reads back whole and the same.
    const LogOutboxFile::Contents again = LogOutboxFile::read(LogOutboxFile::write(contents.entries));
    if (!again.clean()) FuzzSupport::broken("a written outbox reads clean");
    if (again.entries.size() != contents.entries.size()) FuzzSupport::broken("a written outbox keeps every event");
    for (std::size_t i = 0; i < again.entries.size(); ++i) {
        const LogOutboxEntry& a = contents.entries[i];
        const LogOutboxEntry& b = again.entries[i];
        if (a.event != b.event || a.post != b.post || a.charge != b.charge || a.cloudLog != b.cloudLog || a.masterUserId != b.masterUserId)
            FuzzSupport::broken("a written event reads back the same");
    }
    return 0;
}
