#pragma once

#include "util/JsonRead.h"

#include <QList>
#include <QString>
#include <optional>

// A request of the terminal to the kiosk's devices (cashier display, printer, journal printer)
// and the lines it puts out on each.
namespace ccv {

struct TextLine {
    std::optional<QString> height;
    std::optional<QString> width;
    std::optional<QString> value;
    static TextLine fromJson(const Json& json);
    Json toJson() const;  // the text under "$t", as the terminal wrote it
};

struct Output {
    std::optional<QString> receiptCopies;
    std::optional<QString> outDeviceTarget;
    std::optional<QList<TextLine>> textLine;  // one line or several: always a list
    static Output fromJson(const Json& json);
    Json toJson() const;
};

struct DeviceRequest {
    std::optional<QString> workstationID;
    std::optional<QString> requestID;
    std::optional<QString> requestType;
    std::optional<QList<Output>> output;  // one device or several (printer and display): always a list
    static DeviceRequest fromJson(const Json& json);
    Json toJson() const;
};

}  // namespace ccv
