#pragma once

#include "printing/BidiParagraph.h"

#include <QByteArray>
#include <QString>
#include <variant>

// One column of a row: its width in twelfths of the line and what it holds: a text (encoded
// with the printout's encoding), bytes already encoded as UTF-8 (wrapping keeps their
// characters whole), or a paragraph of right-to-left text, sent as UTF-8 in the order the paper
// shows it (wrapped in reading order, each row then laid out by itself). A prefix (a mode
// command the bytes need) is written in front of the column's bytes on every row the column
// takes; being a command, it takes no room.
struct EscPosColumn {
    int width = 12;
    std::variant<QString, QByteArray, BidiParagraph> content;
    QByteArray prefix;

    static EscPosColumn text(int width, const QString& text) { return {width, text, {}}; }
    static EscPosColumn encoded(int width, const QByteArray& bytes, const QByteArray& prefix = {}) {
        return {width, bytes, prefix};
    }
    static EscPosColumn paragraph(int width, const BidiParagraph& paragraph, const QByteArray& prefix = {}) {
        return {width, paragraph, prefix};
    }
};
