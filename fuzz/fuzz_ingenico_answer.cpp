// The card bridge's answers: bytes without a frame, arriving in reads of any size. The first
// byte of the input picks the read sizes, the rest is the bytes on the wire.
#include "FuzzSupport.h"
#include "payment/TerminalSocket.h"
#include "payment/ingenico/IngenicoAnswerReader.h"

using Verdict = IngenicoAnswerReader::Verdict;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int step = 1 + data[0] % 64;
    const QByteArray wire = FuzzSupport::bytes(data + 1, size - 1);
    IngenicoAnswerReader reader;
    bool paid = false;
    bool decided = false;
    bool unreadable = false;
    for (qsizetype at = 0; at < wire.size(); at += step) {
        const IngenicoAnswerReader::Result result = reader.append(QByteArrayView(wire).sliced(at, std::min<qsizetype>(step, wire.size() - at)));
        unreadable = unreadable || result.unreadable;
        paid = paid || result.verdict == Verdict::Paid;
        decided = decided || result.verdict != Verdict::None;
        if (result.unreadable && result.verdict != Verdict::None) FuzzSupport::broken("an unreadable read decides nothing");
        if (reader.pending().size() > IngenicoAnswerReader::keptCharacters) FuzzSupport::broken("what is kept stays within the bound");
    }
    const std::optional<QString> text = TerminalSocket::decodeUtf8(wire);
    if (text && unreadable) FuzzSupport::broken("UTF-8 cut into reads is read");
    if (!text) return 0;
    const bool hasPaid = text->contains(QLatin1String("999*"));
    const bool hasNotPaid = text->contains(QLatin1String("666*"));
    // However the reads cut it, the first marker decides: a paid one is never missed.
    if (hasPaid && !hasNotPaid && !paid) FuzzSupport::broken("a paid marker is found across reads");
    if (!hasPaid && !hasNotPaid && decided) FuzzSupport::broken("nothing decides without a marker");
    if (hasNotPaid && !hasPaid && paid) FuzzSupport::broken("only a paid marker pays");
    return 0;
}
