#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The root element of a terminal message and the attributes that pair a request with its
// answer, read from the message's prolog and the root's start tag alone: enough to answer a
// message that cannot be read whole (too large, cut short, broken after its start tag, not
// fitting the records, refused for its document type).
//
// They are read as the XML standard reads them: character and entity references resolved,
// attribute defaults of the document type applied, wherever in the message the start tag
// stands. Nothing after the start tag is looked at. The reading stays in proportion to the
// message: it names nothing when the start tag would have more than maxAttributes attributes
// (its own and the document type's defaults), or when the document type declares entities and
// the prolog holds more than maxEntityReferences references (Qt's reader refuses any one that
// expands to much more than entityExpansionLimit characters). Nor does it read a start tag whose meaning depends on the
// reader: after a reference to a parameter entity, a reader that does not read it must pass
// over the declarations that follow, and one that reads it must not.
struct CcvMessageHeader {
    QString root;
    std::optional<QString> workstationID;
    std::optional<QString> requestID;
    std::optional<QString> requestType;

    static constexpr int maxAttributes = 1024;
    static constexpr int maxEntityReferences = 256;
    static constexpr int entityExpansionLimit = 1024;

    // None when the root's start tag is not in the payload or cannot be read; why (when given)
    // then says what stood in the way.
    static std::optional<CcvMessageHeader> of(const QByteArray& payload, QString* why = nullptr);
};
