#pragma once

#include <QString>

// Where a record's reader reports a value it left out instead of failing. Records sit below
// the log service, so the composition root connects the two; until then a report only warns.
namespace RecordEvents {
using Sink = void (*)(const QString& stage, const QString& description, const QString& error);
void setSink(Sink sink);
// Never throws: nothing about reporting may reach the reading.
void report(const QString& stage, const QString& description, const QString& error) noexcept;
}  // namespace RecordEvents
