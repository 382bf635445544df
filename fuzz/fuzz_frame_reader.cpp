// The CCV wire: length-prefixed frames arriving in reads of any size. The first byte of the
// input picks the read sizes, the rest is the bytes on the wire.
#include "FuzzSupport.h"
#include "payment/ccv/CcvFrame.h"
#include "payment/ccv/CcvFrameReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int step = 1 + data[0] % 64;
    const QByteArray wire = FuzzSupport::bytes(data + 1, size - 1);
    CcvFrameReader reader(4096);
    qsizetype delivered = 0;
    qsizetype framed = 0;
    for (qsizetype at = 0; at < wire.size(); at += step) {
        const QByteArray chunk = wire.mid(at, step);
        delivered += chunk.size();
        const CcvFrameReader::Result result = reader.append(chunk);
        for (const QByteArray& frame : result.frames) {
            if (frame.size() < CcvFrame::prefixSize) FuzzSupport::broken("a frame holds its prefix");
            const qint32 length = CcvFrame::declaredLength(frame);
            if (length < 0 || length > 4096 || frame.size() != CcvFrame::prefixSize + length)
                FuzzSupport::broken("a frame is as long as its prefix says, within the bound");
            if (CcvFrame::payloadOf(frame).size() != length) FuzzSupport::broken("the payload is what the prefix announced");
            framed += frame.size();
        }
        for (const CcvFrameReader::Refused& refused : result.refused)
            if (refused.length <= 4096 || refused.head.size() > reader.keptHead())
                FuzzSupport::broken("only frames over the limit are refused, and only their head is kept");
        if (result.error) return 0;  // bytes are skipped or dropped from here on
        if (reader.pending().size() > 4096 + CcvFrame::prefixSize) FuzzSupport::broken("pending bytes stay within one frame");
    }
    if (framed + reader.pending().size() != delivered) FuzzSupport::broken("every byte is in a frame or pending");
    return 0;
}
