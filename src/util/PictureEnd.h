#pragma once

#include <QByteArray>

// Whether a PNG or JPEG file's bytes reach the end their format marks, read from its framing
// alone (no decoding): a PNG's chunks one after another up to its end chunk, a JPEG's end
// marker. A picture cut off on its way lacks that end.
enum class PictureEnd {
    Whole,    // a PNG whose chunks end with its end chunk at the last byte, or a JPEG that ends with its end marker
    CutOff,   // a PNG whose chunks run past the bytes or stop before the end chunk
    Unknown,  // another format, or a framing this does not settle (bytes after a PNG's end chunk, a JPEG without its end marker)
};

// Linear in the number of chunks, and never reads past the bytes.
PictureEnd pictureEnd(const QByteArray& bytes);
