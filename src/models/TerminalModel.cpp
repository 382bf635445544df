#include "models/TerminalModel.h"

#include "util/AppError.h"

namespace {

QString required(const Json& json, const char* key) {
    std::optional<QString> value = JsonRead::text(json, key);
    if (!value) throw AppError(QStringLiteral("The terminal record has no \"%1\"").arg(QLatin1String(key)));
    return *value;
}

}  // namespace

TerminalModel::TerminalModel(const Values& values)
    : messageServer(values.messageServer),
      departmentName(values.departmentName),
      ticketType(values.ticketType),
      userName(values.userName),
      applicationName(values.applicationName),
      password(values.password),
      masterUser(values.masterUser),
      messagePort(values.messagePort),
      terminalName(values.terminalName) {
    // Without a port (never stored by the settings screen) the scheme's default port is meant.
    messageServerUrl = QStringLiteral("http://") + messageServer;
    if (messagePort) messageServerUrl += QStringLiteral(":") + QString::number(*messagePort);
}

TerminalModel TerminalModel::fromJson(const Json& json) {
    return TerminalModel(Values{
        .applicationName = required(json, "applicationName"),
        .departmentName = required(json, "departmentName"),
        .masterUser = required(json, "masterUser"),
        .messageServer = required(json, "messageServer"),
        .password = required(json, "password"),
        .messagePort = JsonRead::integer(json, "messagePort"),
        .terminalName = required(json, "terminalName"),
        .ticketType = required(json, "ticketType"),
        .userName = required(json, "userName"),
    });
}

Json TerminalModel::toJson() const {
    Json json = Json::object();
    json["departmentName"] = jsonOrNull(departmentName);
    json["ticketType"] = jsonOrNull(ticketType);
    json["terminalName"] = jsonOrNull(terminalName);
    json["applicationName"] = jsonOrNull(applicationName);
    json["messageServer"] = jsonOrNull(messageServer);
    json["messagePort"] = jsonOrNull(messagePort);
    json["password"] = jsonOrNull(password);
    json["userName"] = jsonOrNull(userName);
    json["masterUser"] = jsonOrNull(masterUser);
    return json;
}
