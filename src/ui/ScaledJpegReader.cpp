#include "ui/ScaledJpegReader.h"

#include "ui/BoxScaler.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

struct Errors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg's failures: the message is kept and the read given up.
[[noreturn]] void onError(j_common_ptr info) {
    auto* errors = reinterpret_cast<Errors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (a file cut short reads to its end in grey) are not printed.
void onMessage(j_common_ptr) {}

}  // namespace

ScaledPictureRead ScaledJpegReader::read(const QByteArray& file, QSize target, qint64 memoryLimit) {
    ScaledPictureRead result;
    jpeg_decompress_struct info{};
    Errors errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.output_message = onMessage;
    // Everything a failure (a jump back here) must still free is made before the jump point.
    std::vector<uchar> row;
    std::vector<uchar> rgba;
    std::optional<BoxScaler> scaler;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        result.error = QStringLiteral("The JPEG does not decode: %1").arg(QString::fromLocal8Bit(errors.message));
        return result;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = long(std::min<qint64>(memoryLimit, std::numeric_limits<long>::max()));
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.constData()), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    if (target.isEmpty() || JDIMENSION(target.width()) > info.image_width || JDIMENSION(target.height()) > info.image_height) {
        jpeg_destroy_decompress(&info);
        result.error = QStringLiteral("The JPEG cannot be decoded at %1 x %2").arg(target.width()).arg(target.height());
        return result;
    }
    // The fewest eighths that still cover the target on both sides.
    const double factor = std::min(double(info.image_width) / target.width(), double(info.image_height) / target.height());
    info.scale_num = unsigned(std::clamp(int(std::ceil(8.0 / factor)), 1, 8));
    info.scale_denom = 8;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (info.output_width < JDIMENSION(target.width()) || info.output_height < JDIMENSION(target.height())) {
        std::snprintf(errors.message, sizeof errors.message, "its eighths do not cover the size shown");
        std::longjmp(errors.jump, 1);
    }
    row.resize(std::size_t(info.output_width) * std::size_t(info.output_components));
    if (cmyk) rgba.resize(std::size_t(info.output_width) * 4);
    scaler.emplace(QSize(int(info.output_width), int(info.output_height)), target);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        if (!cmyk) {
            scaler->addRow(row.data());
            continue;
        }
        // Adobe's inverted CMYK, as Qt's own reader takes it.
        for (std::size_t x = 0; x < info.output_width; ++x) {
            const uchar* in = &row[x * 4];
            const int k = in[3];
            rgba[x * 4] = uchar(k * in[0] / 255);
            rgba[x * 4 + 1] = uchar(k * in[1] / 255);
            rgba[x * 4 + 2] = uchar(k * in[2] / 255);
            rgba[x * 4 + 3] = 255;
        }
        scaler->addRow(rgba.data());
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    result.picture = scaler->take();
    if (result.picture.isNull()) result.error = QStringLiteral("The picture is too large to be held");
    return result;
}

qint64 ScaledJpegReader::extraBytes(const QByteArray& file) {
    // libjpeg reads the header as the decode will; only its sizes are looked at.
    jpeg_decompress_struct info{};
    Errors errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.output_message = onMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return 0;  // the decode fails at the same place, before it holds much
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.constData()), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    const bool everyCoefficient = jpeg_has_multiple_scans(&info);
    qint64 bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        const auto roundedUp = [](qint64 n, qint64 step) { return step > 0 ? (n + step - 1) / step * step : n; };
        const qint64 across = roundedUp(component.width_in_blocks, component.h_samp_factor);
        const qint64 down = roundedUp(component.height_in_blocks, component.v_samp_factor);
        // A file of more than one scan (progressive, or one component a scan) keeps every
        // coefficient of the picture until its last scan; any file keeps up to three rows of
        // blocks of decoded samples (a byte each) to upsample from.
        if (everyCoefficient) bytes += across * down * qint64(sizeof(JBLOCK));
        bytes += across * DCTSIZE2 * 3 * qint64(component.v_samp_factor);
    }
    jpeg_destroy_decompress(&info);
    return bytes;
}
