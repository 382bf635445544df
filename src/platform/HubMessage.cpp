/*
 * Checks the frame's outer shape first and then reads its fields one by one, so a caller gets a
 * filled message, nothing, or an exception.
 */
#include "platform/HubMessage.h"

std::optional<HubMessage> HubMessage::fromText(const QString& text) {
    const Json parsed = JsonRead::parse(text);
    if (!parsed.is_object() || parsed.empty()) return std::nullopt;
    HubMessage read;
    read.messageId = JsonRead::text(parsed, "C");
    read.init = JsonRead::integer(parsed, "S") == 1;
    for (const Json& invocation : JsonRead::array(parsed, "M").value_or(Json::array())) {
        JsonRead::requireObject(invocation, "A hub invocation");
        // A field that yields no value becomes empty here, whereas an absent "C" stays
        // distinguishable in messageId.
        read.invocations.append({JsonRead::text(invocation, "H").value_or(QString()),
                                 JsonRead::text(invocation, "M").value_or(QString()),
                                 JsonRead::array(invocation, "A").value_or(Json::array())});
    }
    return read;
}
