/*
 * Decodes a picture in two stages. planFor works out, without decoding pixels, the output size,
 * the reader to use and the bytes that will take, or else a refusal. decodeBytes then runs the
 * chosen reader only when there is no refusal and the bytes fit the caller's budget, and checks
 * the result against the planned size; decode just loads a file for it. Failures come back as text
 * in Decoded beside a null picture.
 */
#include "ui/PictureDecode.h"

#include "ui/BoxScaler.h"
#include "ui/ScaledJpegReader.h"
#include "ui/ScaledPngReader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace {

enum class Reader { Png, Jpeg, Drawn, Whole };

// What planFor settles before any pixel is decoded. A non-empty refusal ends the decode, and the
// other fields may then still hold their defaults.
struct Plan {
    Reader reader = Reader::Whole;
    QByteArray format;
    QSize size;
    qint64 bytes = 0;
    QString refusal;
};

QString sizeText(const QSize& size) { return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()); }

// Widened before multiplying: 100000 x 100000 is 10,000,000,000, which a 32-bit int cannot hold.
qint64 pixelsOf(const QSize& size) { return qint64(size.width()) * qint64(size.height()); }

// The size Qt's GIF reader decodes a file at: its whole logical screen, widened to take in the
// first frame where that reaches beyond it. The reader's own size() tells the first frame's.
QSize gifDecodeSize(const QByteArray& file) {
    // A read past the end gives 0 instead of failing, so a truncated file yields small numbers and
    // the walk below still ends.
    const auto byte = [&file](qsizetype at) { return at < file.size() ? uchar(file.at(at)) : uchar(0); };
    const auto word = [&byte](qsizetype at) { return int(byte(at)) | int(byte(at + 1)) << 8; };
    // The signature and the screen descriptor fill the first 13 bytes; a shorter file gives an
    // invalid size, which planFor refuses.
    if (file.size() < 13) return {};
    QSize screen(word(6), word(8));
    qsizetype at = 13;
    // The low three bits give the table's length at three bytes a colour: a value of 7 means 2 <<
    // 7 = 256 colours, so 768 bytes are skipped.
    if (byte(10) & 0x80) at += 3 * (qsizetype(2) << (byte(10) & 0x07));  // the global colour table
    while (at < file.size()) {
        const uchar block = byte(at);
        if (block == 0x2C) {
            // The frame's offset counts as well as its width: a frame 100 wide placed at 50 on a
            // screen 120 wide widens the result to 150.
            const int right = word(at + 1) + word(at + 5);
            const int bottom = word(at + 3) + word(at + 7);
            return screen.expandedTo(QSize(right, bottom));
        }
        if (block != 0x21) break;  // the trailer, or no GIF block at all
        // Data follows in sub-blocks, each a length byte and that many bytes, so a length of 11
        // moves on by 12. A zero length ends them, and the last increment steps over it.
        at += 2;                    // the extension's label
        while (at < file.size() && byte(at) != 0) at += 1 + byte(at);
        ++at;
    }
    return screen;
}

Plan planFor(const QByteArray& file, const QSize& requested, PictureDecode::Decoded& decoded) {
    Plan plan;
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader header(&buffer);
    plan.format = header.format();
    decoded.original = plan.format == "gif" ? gifDecodeSize(file) : header.size();
    if (plan.format.isEmpty()) {
        plan.refusal = header.errorString().isEmpty() ? QStringLiteral("The file is no picture") : header.errorString();
        return plan;
    }
    if (!decoded.original.isValid() || decoded.original.isEmpty()) {
        plan.refusal = QStringLiteral("The picture's size cannot be read before it is decoded");
        return plan;
    }
    if (pixelsOf(decoded.original) > PictureDecode::largestFile) {
        plan.refusal = QStringLiteral("The picture is %1, more pixels than any picture the kiosk shows").arg(sizeText(decoded.original));
        return plan;
    }
    plan.size = PictureDecode::decodeSize(decoded.original, requested);
    const bool smaller = plan.size != decoded.original;
    if (plan.format == "png" && smaller && !ScaledPngReader::interlaced(file)) {
        // An interlaced PNG that needs shrinking does not get here; it falls through to the
        // refusal for readers that only decode whole.
        plan.reader = Reader::Png;
        // libpng holds a row or two of the file besides the scaler's.
        plan.bytes = BoxScaler::bytesFor(decoded.original, plan.size) + qint64(decoded.original.width()) * 8;
    } else if (plan.format == "jpeg" && smaller) {
        plan.reader = Reader::Jpeg;
        plan.bytes = BoxScaler::bytesFor(decoded.original, plan.size) + qint64(decoded.original.width()) * 8 + ScaledJpegReader::extraBytes(file);
    } else if (plan.format == "svg" || plan.format == "svgz") {
        plan.reader = Reader::Drawn;
        // Four bytes for each pixel of the drawn size, not of the file's own.
        plan.bytes = pixelsOf(plan.size) * 4;
    } else if (smaller) {
        plan.refusal = QStringLiteral("The picture is %1 and its reader (%2) cannot decode it at the %3 it is shown at")
                           .arg(sizeText(decoded.original), QString::fromLatin1(plan.format), sizeText(plan.size));
        return plan;
    } else {
        // Decoded whole, at its own size: up to 8 bytes a pixel (16-bit channels), a row or
        // two of the file and a pointer to each row; a GIF's reader keeps a second picture to
        // restore what a frame covered.
        plan.bytes = pixelsOf(decoded.original) * (plan.format == "png" ? 8 : plan.format == "gif" ? 8 : 4) +
                     (qint64(decoded.original.width()) + decoded.original.height()) * 8 +
                     (plan.format == "jpeg" ? ScaledJpegReader::extraBytes(file) : 0);
    }
    // The byte count stays in the plan beside the refusal, so the caller still learns what the
    // decode would have taken.
    if (plan.bytes > PictureDecode::memoryLimit)
        plan.refusal = QStringLiteral("The picture is %1 and its decode would take %2 MB").arg(sizeText(decoded.original)).arg(plan.bytes >> 20);
    return plan;
}

}  // namespace

QSize PictureDecode::decodeSize(const QSize& original, const QSize& requested) {
    if (original.isEmpty()) return original;
    double scale = 0.0;
    if (requested.width() > 0) scale = double(requested.width()) / original.width();
    // The larger ratio wins so that both sides cover the box: 4000 x 3000 for 400 x 400 gives 0.1
    // and 0.133, and so 533 x 400.
    if (requested.height() > 0) scale = std::max(scale, double(requested.height()) / original.height());
    // Zero means no side was asked for. One or more means the box reaches the picture's size on
    // some side: 800 x 600 for 400 x 700 gives 1.17 and stays as it is.
    if (scale <= 0.0 || scale >= 1.0) return original;
    // Rounding could bring a thin picture to nothing: 5000 x 1 at a width of 100 scales its height
    // to 0.02, which the clamp lifts to 1.
    return QSize(std::clamp(int(std::lround(original.width() * scale)), 1, original.width()),
                 std::clamp(int(std::lround(original.height() * scale)), 1, original.height()));
}

PictureDecode::Decoded PictureDecode::decode(const QString& path, const QSize& requested, qint64 maxBytes) {
    Decoded decoded;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        decoded.error = file.errorString();
        return decoded;
    }
    // Checked before readAll, so an oversized file is not loaded into memory just to be refused.
    if (file.size() > memoryLimit) {
        decoded.error = QStringLiteral("The file holds %1 MB, more than any picture the kiosk shows").arg(file.size() >> 20);
        return decoded;
    }
    return decodeBytes(file.readAll(), requested, maxBytes);
}

PictureDecode::Decoded PictureDecode::decodeBytes(const QByteArray& bytes, const QSize& requested, qint64 maxBytes) {
    // Past the plan, Qt's readers themselves refuse to make a picture larger than the limit.
    static const bool limited = (QImageReader::setAllocationLimit(int(memoryLimit >> 20)), true);
    Q_UNUSED(limited);
    Decoded decoded;
    if (bytes.size() > memoryLimit) {
        decoded.error = QStringLiteral("The file holds %1 MB, more than any picture the kiosk shows").arg(bytes.size() >> 20);
        return decoded;
    }
    const Plan plan = planFor(bytes, requested, decoded);
    decoded.bytes = plan.bytes;
    if (!plan.refusal.isEmpty()) {
        decoded.error = plan.refusal;
        return decoded;
    }
    if (plan.bytes > maxBytes) {
        // The error stays empty here, which tells a decode that was put off for its budget from
        // one that failed.
        decoded.overBudget = true;
        return decoded;
    }
    if (plan.reader == Reader::Png || plan.reader == Reader::Jpeg) {
        ScaledPictureRead read = plan.reader == Reader::Png ? ScaledPngReader::read(bytes, plan.size)
                                                            : ScaledJpegReader::read(bytes, plan.size, memoryLimit);
        decoded.picture = std::move(read.picture);
        decoded.error = std::move(read.error);
    } else {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, plan.format);
        // Only a drawn picture needs a target size; in the other case here the planned size is
        // already the original one.
        if (plan.reader == Reader::Drawn) reader.setScaledSize(plan.size);
        decoded.picture = reader.read();
        if (decoded.picture.isNull()) {
            const QString why = reader.errorString();
            decoded.error = why.isEmpty() ? QStringLiteral("The picture does not decode") : why;
        }
    }
    if (!decoded.picture.isNull() && decoded.picture.size() != plan.size) {
        decoded.error = QStringLiteral("The picture decoded at %1, not at the %2 its header gives")
                            .arg(sizeText(decoded.picture.size()), sizeText(plan.size));
        decoded.picture = QImage();
    }
    // Catches a reader that returned no picture and gave no reason, so a null picture always comes
    // with an error.
    if (decoded.picture.isNull() && decoded.error.isEmpty()) decoded.error = QStringLiteral("The picture does not decode");
    return decoded;
}
