/*
 * Reads a Dojo terminal's four text fields from a JSON object and writes them back under the same
 * keys.
 */
#include "payment/dojo/DojoTerminal.h"

DojoTerminal DojoTerminal::fromJson(const Json& json) {
    JsonRead::requireObject(json, "A Dojo terminal");
    DojoTerminal terminal;
    terminal.tid = JsonRead::text(json, "tid");
    terminal.status = JsonRead::text(json, "status");
    terminal.currency = JsonRead::text(json, "currency");
    terminal.location = JsonRead::text(json, "location");
    return terminal;
}

// All four keys are written each time, with null for a missing value.
Json DojoTerminal::toJson() const {
    Json json = Json::object();
    json["tid"] = jsonOrNull(tid);
    json["status"] = jsonOrNull(status);
    json["currency"] = jsonOrNull(currency);
    json["location"] = jsonOrNull(location);
    return json;
}
