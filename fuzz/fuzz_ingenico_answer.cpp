// The card bridge's answers: bytes without a frame, arriving in reads of any size. The first
// byte of the input picks the read sizes, the rest is the bytes on the wire.
#include "FuzzSupport.h"
#include "payment/TerminalSocket.h"
#include "payment/ingenico/IngenicoAnswerReader.h"
#include "util/Utf8Scan.h"

using Verdict = IngenicoAnswerReader::Verdict;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int step = 1 + data[0] % 64;
    const QByteArray wire = FuzzSupport::bytes(data + 1, size - 1);
    IngenicoAnswerReader reader;
    bool paid = false;
    bool decided = false;
    qsizetype undecodable = 0;
    QString text;
    for (qsizetype at = 0; at < wire.size(); at += step) {
        const IngenicoAnswerReader::Result result = reader.append(QByteArrayView(wire).sliced(at, std::min<qsizetype>(step, wire.size() - at)));
        undecodable += result.undecodable;
        if (result.undecodableBytes.size() != std::min(result.undecodable, IngenicoAnswerReader::reportedBytes))
            FuzzSupport::broken("the bytes that are not UTF-8 are reported");
        paid = paid || result.verdict == Verdict::Paid;
        decided = decided || result.verdict != Verdict::None;
        text += result.answer;
        if (reader.pending().size() > IngenicoAnswerReader::keptCharacters) FuzzSupport::broken("what is kept stays within the bound");
    }
    text += reader.pending();

    // However the reads cut it, the stream reads as it does in one piece.
    IngenicoAnswerReader whole;
    const IngenicoAnswerReader::Result once = whole.append(wire);
    if (once.undecodable != undecodable) FuzzSupport::broken("the bytes that are not UTF-8 do not depend on the reads");
    if (wire.size() < IngenicoAnswerReader::keptCharacters / 2 && text != once.answer + whole.pending())
        FuzzSupport::broken("the text does not depend on the reads");

    // Qt's decoder is the judge of UTF-8; only a character cut at the very end waits.
    const qsizetype validPart = Utf8Scan::validPrefix(wire);
    const bool cutAtTheEnd = validPart < wire.size() && Utf8Scan::isUnfinishedCharacter(QByteArrayView(wire).sliced(validPart));
    const bool valid = TerminalSocket::decodeUtf8(wire).has_value();
    if (valid && undecodable > 0) FuzzSupport::broken("UTF-8 is read without a fault");
    if (!valid && undecodable == 0 && !cutAtTheEnd) FuzzSupport::broken("what is not UTF-8 is reported");

    // The markers are ASCII: found in the bytes, whatever else they hold.
    const bool hasPaid = wire.contains("999*");
    const bool hasNotPaid = wire.contains("666*");
    if (hasPaid && !hasNotPaid && !paid) FuzzSupport::broken("a paid marker is found across reads");
    if (!hasPaid && !hasNotPaid && decided) FuzzSupport::broken("nothing decides without a marker");
    if (hasNotPaid && !hasPaid && paid) FuzzSupport::broken("only a paid marker pays");
    return 0;
}
