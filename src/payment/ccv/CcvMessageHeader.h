#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The root element of a terminal message and the attributes that pair a request with its
// answer, read from the first bytes of the payload alone: enough to answer a message that
// cannot be read whole (too large, cut short, not fitting the records).
struct CcvMessageHeader {
    QString root;
    std::optional<QString> workstationID;
    std::optional<QString> requestID;
    std::optional<QString> requestType;

    // Only the first headSize bytes are looked at. None when the root's start tag is not
    // among them or cannot be read.
    static constexpr qsizetype headSize = 4096;
    static std::optional<CcvMessageHeader> of(const QByteArray& payload);
};
