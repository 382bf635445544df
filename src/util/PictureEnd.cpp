/*
 * Tells whether a picture's bytes are complete from its framing: pictureEnd picks the format by
 * the opening bytes, and pngEnd then hops from chunk to chunk by their stated lengths. Chunk
 * checksums are stepped over, not compared.
 */
#include "util/PictureEnd.h"

#include <cstdint>

namespace {

constexpr char pngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype pngSignatureSize = 8;
// A chunk's length, its type, and (after its data) its checksum.
constexpr qsizetype chunkFrame = 12;

std::uint32_t bigEndian32(const char* at) {
    // Read as unsigned, because a plain char of 0x80 or more may be negative and would spill set
    // bits over the higher bytes.
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | std::uint32_t(b[3]);
}

PictureEnd pngEnd(const QByteArray& bytes) {
    const qsizetype size = bytes.size();
    qsizetype at = pngSignatureSize;
    bool first = true;
    while (at + chunkFrame <= size) {
        const std::uint32_t length = bigEndian32(bytes.constData() + at);
        // The format caps a chunk at 2^31 - 1 bytes.
        if (length > 0x7FFFFFFFu) return PictureEnd::CutOff;
        const QByteArrayView type(bytes.constData() + at + 4, 4);
        if (first && type != QByteArrayView("IHDR")) return PictureEnd::Unknown;
        first = false;
        // Compared by subtraction: the loop condition keeps the right side at zero or more, while
        // adding a length near 2^31 to the position could overflow a 32-bit qsizetype.
        if (qsizetype(length) > size - at - chunkFrame) return PictureEnd::CutOff;
        at += chunkFrame + qsizetype(length);
        if (type == QByteArrayView("IEND")) return at == size ? PictureEnd::Whole : PictureEnd::Unknown;
    }
    return PictureEnd::CutOff;
}

}  // namespace

PictureEnd pictureEnd(const QByteArray& bytes) {
    if (bytes.startsWith(QByteArrayView(pngSignature, pngSignatureSize))) return pngEnd(bytes);
    if (bytes.size() >= 4 && bytes.startsWith("\xFF\xD8\xFF") && bytes.endsWith("\xFF\xD9")) return PictureEnd::Whole;
    return PictureEnd::Unknown;
}
