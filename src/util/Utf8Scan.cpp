#include "util/Utf8Scan.h"

namespace {

constexpr int invalid = 0;
constexpr int unfinished = -1;

// The character that starts at the front of the bytes: its length, invalid or unfinished.
int characterAt(QByteArrayView bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return 1;
    int length = 0;
    unsigned char low = 0x80;  // the second byte's range, narrowed where the standard says
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong form
        if (lead == 0xED) high = 0x9F;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // no overlong form
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return invalid;
    }
    for (int k = 1; k < length; ++k) {
        if (k >= bytes.size()) return unfinished;
        const auto byte = static_cast<unsigned char>(bytes[k]);
        if (k == 1 ? (byte < low || byte > high) : (byte < 0x80 || byte > 0xBF)) return invalid;
    }
    return length;
}

}  // namespace

namespace Utf8Scan {

qsizetype validPrefix(QByteArrayView bytes) {
    qsizetype at = 0;
    while (at < bytes.size()) {
        const int length = characterAt(bytes.sliced(at));
        if (length <= 0) break;
        at += length;
    }
    return at;
}

bool isUnfinishedCharacter(QByteArrayView bytes) { return !bytes.isEmpty() && characterAt(bytes) == unfinished; }

}  // namespace Utf8Scan
