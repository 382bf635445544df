/*
 * Passes events from the record readers to a single process-wide sink, or to a warning while none
 * is set.
 */
#include "models/RecordEvents.h"

#include <atomic>

namespace {
constinit std::atomic<RecordEvents::Sink> sink{nullptr};
}

void RecordEvents::setSink(Sink next) { sink.store(next); }

void RecordEvents::report(const QString& stage, const QString& description, const QString& error) noexcept {
    try {
        // Loaded once, so the sink tested is the one called even if setSink runs in between.
        if (const Sink current = sink.load()) return current(stage, description, error);
        qWarning("A record's event had nowhere to go: %s", qPrintable(stage));
    } catch (...) {
        qWarning("A record's event could not be sent");
    }
}
