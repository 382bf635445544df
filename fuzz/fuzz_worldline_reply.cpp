// The card gateway's replies: "key;value" text without a terminator, arriving in reads of any
// size. The first byte of the input picks the read sizes, the rest is the bytes on the wire.
// Between reads no time passes, so every read joins the gathering, up to the bound.
#include "FuzzSupport.h"
#include "payment/worldline/WorldLineTimReplyReader.h"
#include "payment/worldline/WorldLineTimResponse.h"

#include <QObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int step = 1 + data[0] % 64;
    const QByteArray wire = FuzzSupport::bytes(data + 1, size - 1);
    WorldLineTimReplyReader reader(std::chrono::milliseconds(1000));
    reader.maxBytes = 4096;
    QStringList replies;
    int overlong = 0;
    QObject::connect(&reader, &WorldLineTimReplyReader::replyReceived, [&](const QString& text) { replies.append(text); });
    QObject::connect(&reader, &WorldLineTimReplyReader::overlong, [&] { ++overlong; });
    for (qsizetype at = 0; at < wire.size(); at += step) {
        reader.append(wire.mid(at, step));
        if (reader.pendingBytes() > reader.maxBytes) FuzzSupport::broken("what is gathered stays within the bound");
    }
    WorldLineTimReplyReader::looksCut(wire.left(reader.maxBytes));
    reader.flush();
    if (reader.hasPending()) FuzzSupport::broken("a flush hands on what was gathered");
    if (overlong > 1) FuzzSupport::broken("one run without a pause is passed over once");
    if ((wire.size() > reader.maxBytes) != (overlong == 1)) FuzzSupport::broken("a run is passed over exactly when it passes the bound");
    if (replies.size() > 1) FuzzSupport::broken("one gathering is one reply");
    for (const QString& reply : replies) {
        // Separating replies run together only puts ';' back.
        if (reply.size() > 2 * reader.maxBytes) FuzzSupport::broken("a reply is no longer than what was gathered, separated");
        WorldLineTimResponse::fromText(reply);
    }
    return 0;
}
