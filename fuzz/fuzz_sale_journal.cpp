// The sale journal file as the kiosk finds it at start: written by an earlier run, perhaps cut
// short by a stop or damaged by a disk.
#include "FuzzSupport.h"
#include "core/JournaledSale.h"
#include "core/SaleJournalFile.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SaleJournalFile::Contents contents = SaleJournalFile::read(FuzzSupport::bytes(data, size));
    QSet<QString> ids;
    for (const auto& [id, state] : contents.sales) {
        if (id.isEmpty() || ids.contains(id)) FuzzSupport::broken("each sale kept is named once");
        ids.insert(id);
        if (!state.is_object()) FuzzSupport::broken("a sale kept has a state");
        if (state.contains("answers") && (!state["answers"].is_array() || state["answers"].size() > std::size_t(SaleJournalFile::answersKept)))
            FuzzSupport::broken("a sale keeps its last answers only");
        try {
            JournaledSale::fromJson(state);
        } catch (const std::exception&) {
            // A state that does not read is put aside by the journal, named in its report.
        }
    }
    // What the reader kept, written again, reads back whole and the same.
    const SaleJournalFile::Contents again = SaleJournalFile::read(SaleJournalFile::write(contents.sales));
    if (!again.clean() || again.cutAtEnd) FuzzSupport::broken("a written journal reads clean");
    if (again.sales != contents.sales) FuzzSupport::broken("a written journal keeps every sale as it was");
    return 0;
}
