/*
 * Turns a PNG held in memory into a picture of the target size, one row at a time. One Input on
 * the stack of read() serves libpng twice: as the cursor readBytes copies from and as the place
 * onError leaves its message. Rows pass from libpng through a single reused buffer into BoxScaler,
 * whose take() gives the picture after the last one. A failure inside libpng jumps back into
 * read(), which frees the structs and returns the message.
 */
#include "ui/ScaledPngReader.h"

#include "ui/BoxScaler.h"

#include <png.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

struct Input {
    const uchar* data;
    std::size_t size;
    std::size_t at;
    char error[200];
};

void readBytes(png_structp png, png_bytep out, std::size_t length) {
    auto* in = static_cast<Input*>(png_get_io_ptr(png));
    // `at` never passes `size`, so the subtraction cannot wrap, whereas `at + length` could
    // overflow for a huge length.
    if (length > in->size - in->at) png_error(png, "the file ends early");
    std::memcpy(out, in->data + in->at, length);
    in->at += length;
}

// libpng's failures: the message is kept and the read given up (png_longjmp returns to setjmp).
void onError(png_structp png, png_const_charp message) {
    auto* in = static_cast<Input*>(png_get_error_ptr(png));
    // A longer message is cut to 199 characters and its terminator.
    std::snprintf(in->error, sizeof in->error, "%s", message ? message : "unknown");
    // libpng requires that its error handler does not return.
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

}  // namespace

bool ScaledPngReader::interlaced(const QByteArray& file) {
    // The IHDR chunk follows the 8-byte signature; its interlace method is its 13th byte.
    static const QByteArray signature = QByteArray::fromHex("89504e470d0a1a0a");
    // 33 bytes are the signature (8), then IHDR's length (4), type (4), data (13) and checksum
    // (4). The type is thus at 12, the data at 16 and the interlace byte at 16 + 12 = 28.
    if (file.size() < 33 || !file.startsWith(signature) || file.mid(12, 4) != "IHDR") return false;
    return file.at(28) != 0;
}

ScaledPictureRead ScaledPngReader::read(const QByteArray& file, QSize target) {
    ScaledPictureRead result;
    Input input{reinterpret_cast<const uchar*>(file.constData()), std::size_t(file.size()), 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        result.error = QStringLiteral("The PNG reader could not start");
        return result;
    }
    // Everything a failure (a jump back here) must still free is made before the jump point.
    std::vector<uchar> row;
    std::optional<BoxScaler> scaler;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        result.error = QStringLiteral("The PNG does not decode: %1").arg(QString::fromUtf8(input.error));
        return result;
    }
    png_set_read_fn(png, &input, readBytes);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    // The loop below makes one pass, which would not give whole rows of an interlaced file. A
    // target equal to the file's size is accepted.
    if (interlace != PNG_INTERLACE_NONE || target.isEmpty() || png_uint_32(target.width()) > width ||
        png_uint_32(target.height()) > height) {
        png_destroy_read_struct(&png, &info, nullptr);
        result.error = QStringLiteral("The PNG cannot be decoded at %1 x %2").arg(target.width()).arg(target.height());
        return result;
    }
    // Every kind of pixel as 8-bit red, green, blue and alpha.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Opaque alpha is added only where the file has none; transparency that png_set_expand made
    // into alpha stays.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    // png_read_row writes as many bytes as libpng counts here, so the count must match the buffer:
    // 400 for a row 100 pixels wide.
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4) png_error(png, "unexpected row layout");
    row.resize(std::size_t(width) * 4);
    scaler.emplace(QSize(int(width), int(height)), target);
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        scaler->addRow(row.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    result.picture = scaler->take();
    if (result.picture.isNull()) result.error = QStringLiteral("The picture is too large to be held");
    return result;
}
