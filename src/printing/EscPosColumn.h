#pragma once

#include <QByteArray>
#include <QString>
#include <variant>

// One column of a row: its width in twelfths of the line and either a text (encoded with
// the printout's encoding) or bytes that are already encoded as UTF-8 (wrapping keeps
// their characters whole). A prefix (a mode command the bytes need) is written in front
// of the column's bytes on every row the column takes; being a command, it takes no room.
struct EscPosColumn {
    int width = 12;
    std::variant<QString, QByteArray> content;
    QByteArray prefix;

    static EscPosColumn text(int width, const QString& text) { return {width, text, {}}; }
    static EscPosColumn encoded(int width, const QByteArray& bytes, const QByteArray& prefix = {}) {
        return {width, bytes, prefix};
    }
};
