import QtQuick
import Kiosk

// The form in two columns, each field 40 % of the screen width wide; the log switch and the
// USB printer box close it.
Grid {
    id: content
    property SettingsViewModel viewModel
    readonly property real columnWidth: Metrics.width * 0.4
    columns: 2
    columnSpacing: Math.max(0, width - columnWidth * 2)
    rowSpacing: 16

    SettingsEditBox { width: content.columnWidth; name: "username"; field: content.viewModel.username }
    SettingsEditBox { width: content.columnWidth; name: "password"; field: content.viewModel.password }
    SettingsEditBox { width: content.columnWidth; name: "applicationName"; field: content.viewModel.applicationName }
    SettingsEditBox { width: content.columnWidth; name: "terminalName"; field: content.viewModel.terminalName }
    SettingsEditBox { width: content.columnWidth; name: "departmentName"; field: content.viewModel.departmentName }
    SettingsEditBox { width: content.columnWidth; name: "ticketType"; field: content.viewModel.ticketType }
    SettingsEditBox { width: content.columnWidth; name: "messageServerAddress"; field: content.viewModel.messageServerAddress }
    SettingsEditBox { width: content.columnWidth; name: "port"; field: content.viewModel.port }
    SettingsEditBox { width: content.columnWidth; name: "licenseEmail"; field: content.viewModel.licenseEmail }
    SettingsEditBox { width: content.columnWidth; name: "serialNo"; field: content.viewModel.serialNo }
    LogControl { width: content.columnWidth; viewModel: content.viewModel }
    SettingsPrinterScanBox { width: content.columnWidth; viewModel: content.viewModel }
}
