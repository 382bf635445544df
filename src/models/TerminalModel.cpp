/*
 * Builds the terminal settings from named values or from stored JSON, and writes them back. Both
 * ways in derive messageServerUrl from server and port, so the address matches them at that
 * moment; a later change to either member does not update it.
 */
#include "models/TerminalModel.h"

#include "util/JsonFields.h"

namespace {

using JsonFields::field;

constexpr JsonFields::Required kRequired("The terminal record");

constexpr auto kTerminalModelFields = std::tuple{
    field("departmentName", &TerminalModel::departmentName, kRequired),
    field("ticketType", &TerminalModel::ticketType, kRequired),
    field("terminalName", &TerminalModel::terminalName, kRequired),
    field("applicationName", &TerminalModel::applicationName, kRequired),
    field("messageServer", &TerminalModel::messageServer, kRequired),
    field("messagePort", &TerminalModel::messagePort),
    field("password", &TerminalModel::password, kRequired),
    field("userName", &TerminalModel::userName, kRequired),
    field("masterUser", &TerminalModel::masterUser, kRequired),
};

// Without a port (never stored by the settings screen) the scheme's default port is meant.
QString baseUrlOf(const QString& server, std::optional<qint64> port) {
    // The server is expected without a scheme, since one is put in front in every case. Port 8080
    // adds ":8080" at the end.
    QString url = QStringLiteral("http://") + server;
    if (port) url += QStringLiteral(":") + QString::number(*port);
    return url;
}

}  // namespace

// The address is derived from the passed values, not from the members, so it does not depend on
// the order in which members are initialised.
TerminalModel::TerminalModel(const Values& values)
    : messageServer(values.messageServer),
      departmentName(values.departmentName),
      ticketType(values.ticketType),
      userName(values.userName),
      applicationName(values.applicationName),
      password(values.password),
      masterUser(values.masterUser),
      messagePort(values.messagePort),
      messageServerUrl(baseUrlOf(values.messageServer, values.messagePort)),
      terminalName(values.terminalName) {}

TerminalModel TerminalModel::fromJson(const Json& json) {
    TerminalModel terminal = JsonFields::read<TerminalModel>(json, kTerminalModelFields);
    // The field table has no entry for the address, so without this step a loaded terminal would
    // have an empty one and compare unequal to the same terminal built from Values.
    terminal.messageServerUrl = baseUrlOf(terminal.messageServer, terminal.messagePort);
    return terminal;
}

Json TerminalModel::toJson() const { return JsonFields::write(*this, kTerminalModelFields); }
