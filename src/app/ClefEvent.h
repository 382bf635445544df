#pragma once

#include "core/LogModel.h"
#include "util/JsonRead.h"

#include <QString>
#include <chrono>
#include <optional>

// One log event in the compact log event format, its properties in their fixed order.
namespace ClefEvent {

inline const QString messageTemplate = QStringLiteral(
    "{App} Stage: {Stage} Description: {Description} LicenceKey: {LicenseKey} Merchant: {Merchant} DeviceId: {DeviceId} Version: {Version}");

// What an event carries besides the step's own record.
struct Context {
    std::chrono::system_clock::time_point time;
    QString version;
    std::optional<QString> licenseKey;
    QString deviceId;
};

// Local time "yyyy-MM-dd HH:mm:ss.zzz", plus three digits of microseconds when they are not zero.
QString timestamp(std::chrono::system_clock::time_point time);

// "@t" to "Description", then "@x" for an error event (with "@l" "Error"). This is the form the
// cloud keeps. The texts are expected stripped of secrets already.
Json head(const LogModel& event, const Context& context);
// Adds "Data", "Request" and "Response", each when present.
void addBody(Json& clef, const LogModel& event);

}  // namespace ClefEvent
