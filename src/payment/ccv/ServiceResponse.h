#pragma once

#include "util/JsonRead.h"

#include <QList>
#include <QString>
#include <optional>

// The terminal's answer to a service request (the status request) and its parts.
namespace ccv {

struct Identification {
    std::optional<QString> hardware;
    std::optional<QString> serialNumber;
    std::optional<QString> value;
    static Identification fromJson(const Json& json);
    Json toJson() const;
};

// The one-value record of the status items (configuration, terminal state, printer state).
struct ConfigurationName {
    std::optional<QString> value;
    static ConfigurationName fromJson(const Json& json);
    Json toJson() const;
};

// One card reader.
struct ReaderStatus {
    std::optional<QString> reader;
    std::optional<QString> value;
    static ReaderStatus fromJson(const Json& json);
    Json toJson() const;
};

struct OverallStatus {
    std::optional<Identification> identification;
    std::optional<ConfigurationName> configurationName;
    std::optional<ConfigurationName> configurationVersion;
    std::optional<ConfigurationName> terminalStatus;
    std::optional<ConfigurationName> terminalSubStatus;
    std::optional<QList<ReaderStatus>> readerStatus;  // a lone reader reads as a list of one
    std::optional<ConfigurationName> localPrinterStatus;
    static OverallStatus fromJson(const Json& json);
    Json toJson() const;
};

struct ServiceResponse {
    std::optional<QString> workstationID;
    std::optional<QString> requestID;
    std::optional<QString> requestType;
    std::optional<QString> overallResult;
    std::optional<QString> xmlns;
    std::optional<OverallStatus> overallStatus;
    static ServiceResponse fromJson(const Json& json);
    Json toJson() const;
};

}  // namespace ccv
