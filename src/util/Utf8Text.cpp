/*
 * Mends lone surrogate halves before encoding: string goes through bytes and bytes through
 * wellFormed, so both get the same replacement.
 */
#include "util/Utf8Text.h"

namespace Utf8Text {

QString wellFormed(const QString& text) {
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (!c.isSurrogate()) continue;
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate()) {
            // Skips the low half as well; the next turn would take it for a lone one.
            ++i;
            continue;
        }
        out[i] = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

QByteArray bytes(const QString& text) { return wellFormed(text).toUtf8(); }

std::string string(const QString& text) { return bytes(text).toStdString(); }

}  // namespace Utf8Text
