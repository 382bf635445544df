/*
 * Holds the table of settings and proves its consistency while compiling. An enumerator's value is
 * its index into entries, so entry() finds a setting without searching, and KioskSettingsCheck
 * refuses to build if the two lists drift apart. Further checks walk the same table to bound the
 * waits and to hold each bounded default within its range. A new setting therefore needs an
 * enumerator and a row at the same position, plus a range if it is read as a limited number.
 */
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// Every key of kiosk.ini, declared here once with its default and what it sets. The kiosk reads
// them through KioskConfig (an environment variable KIOSK_<GROUP>_<KEY> overrides the file), and
// the README's configuration table is checked against this list.
enum class KioskSetting {
    // The first enumerator is 0 and the others count up from it, so none may be given a value of
    // its own: the numbers serve as indexes into the table.
    CloudRestUrl,
    CloudGraphqlUrl,
    CloudAdminSecret,
    MediaImageBaseUrl,
    MediaDownloadTimeoutSeconds,
    NetworkRequestTimeoutSeconds,
    // The unit at the end of a key is more than a name: waitsAreBounded reads "Ms" or "Seconds"
    // there to choose the limit it applies.
    LogTimeoutMs,
    LogOutboxFile,
    LogOutboxEvents,
    LogOutboxBytes,
    LogRetrySeconds,
    SaleJournalFile,
    LogCollectorHost,
    LogCollectorPort,
    UpdateBaseUrl,
    UpdateManifestTimeoutSeconds,
    UpdateUpdaterProgram,
    PrinterPort,
    PrinterConnectTimeoutMs,
    ReceiptHeaderWebAddress,
    ReceiptHeaderPhone,
    // Its range starts at 0, unlike the other ports, so it does not use kPort.
    CcvDevicePort,
    CcvSaleTimeoutSeconds,
    // Its range admits 0, so the requests can be set to none, while the pause between them must be
    // at least 1.
    CcvOutcomeQueries,
    CcvOutcomeQueryIntervalSeconds,
    CcvMaxMessageBytes,
    DojoSaleTimeoutSeconds,
    DojoOutcomeTimeoutSeconds,
    IngenicoHost,
    IngenicoPort,
    IngenicoAnswerTimeoutSeconds,
    IngenicoCancelGraceSeconds,
    WorldlineTimGatewayProgram,
    WorldlineTimHost,
    WorldlineTimPort,
    WorldlineTimSaleTimeoutSeconds,
    WorldlineTimCancelTimeoutSeconds,
    WorldlineTimReplyGapMs,
    WorldlineTimMaxReplyBytes,
    DemoMessageServerAddress,
    DemoUsername,
    DemoPassword,
    DemoApplicationName,
    DemoTicketType,
    DemoDepartmentName,
    DemoTerminalName,
    DemoMessagePort,
    // Must stay last: its value, now 47, is the number of enumerators before it, and inOrder
    // compares it with the table's size. It has no row, so it must not be passed to entry().
    Count  // not a setting: how many there are
};

// The whole numbers a setting read as a number may hold. A value outside is refused (and
// logged) and the default used: Qt's timers take an int of milliseconds, a port has 16 bits.
struct KioskRange {
    // This is what a row gets when it leaves its range out. KioskConfig::integer then accepts any
    // int, and the checks on defaults pass the row by.
    bool bounded = false;  // false: a setting of text
    // Both limits are inclusive, and they mean nothing while bounded is false.
    int least = 0;
    int most = 0;
};
// Marks the range as bounded, so even between(0, 0) differs from a range left out. The order of
// the two limits is not checked here but in defaultsWithinRange.
constexpr KioskRange between(int least, int most) { return {true, least, most}; }

// One row of the table. The texts are views, so they must refer to storage that lasts for the run,
// as the string literals below do.
struct KioskSettingEntry {
    // Repeats what the row's position already says, so that inOrder can compare the two.
    KioskSetting setting;
    std::string_view key;           // "group/key", as kiosk.ini names it
    // Kept as text even for numbers, so that a default passes through the same parsing as a value
    // from the file.
    std::string_view defaultValue;  // as kiosk.ini would hold it; empty: none
    std::string_view meaning;       // one line, as the README's table shows it
    // Last and with an initializer, so that rows of text settings can simply omit it.
    KioskRange range = {};          // for a setting read as a number
};

namespace KioskSettings {

// 86400, the upper limit of the waits given in seconds.
inline constexpr int kDay = 24 * 60 * 60;        // seconds
// 86400000, well below the int limit of 2147483647. The room is not endless: 24 days in
// milliseconds still fit an int, 25 days do not.
inline constexpr int kDayMs = kDay * 1000;        // milliseconds
// Port 0 is excluded. A setting that allows it has to state its own range.
inline constexpr KioskRange kPort = between(1, 65535);

// In the order of the enumeration (checked below).
inline constexpr auto entries = std::to_array<KioskSettingEntry>({
    {KioskSetting::CloudRestUrl, "cloud/restUrl", "", "The cloud's REST address, for its requests that name no host of their own"},
    {KioskSetting::CloudGraphqlUrl, "cloud/graphqlUrl", "", "The cloud's GraphQL address (`/v1/graphql` is added), also for its Logs table"},
    {KioskSetting::CloudAdminSecret, "cloud/adminSecret", "", "The secret every cloud GraphQL request carries"},
    {KioskSetting::MediaImageBaseUrl, "media/imageBaseUrl", "", "The media store's address; a picture's address adds the account number and its storage path"},
    {KioskSetting::MediaDownloadTimeoutSeconds, "media/downloadTimeoutSeconds", "120", "Bound of one picture download", between(1, kDay)},
    {KioskSetting::NetworkRequestTimeoutSeconds, "network/requestTimeoutSeconds", "60",
     "Bound of a request to the cloud, the point of sale or Dojo that has none of its own", between(1, kDay)},
    {KioskSetting::LogTimeoutMs, "log/timeoutMs", "15000", "Bound of one post of a log event (collector or the cloud's Logs table)", between(1, kDayMs)},
    {KioskSetting::LogOutboxFile, "log/outboxFile", "", "Where log events wait; empty: `log-outbox.json` in the app data folder"},
    {KioskSetting::LogOutboxEvents, "log/outboxEvents", "500", "Most events the log outbox holds", between(1, 1000000)},
    {KioskSetting::LogOutboxBytes, "log/outboxBytes", "4194304", "Most bytes the log outbox holds (4 MiB)", between(4096, 1 << 30)},
    {KioskSetting::LogRetrySeconds, "log/retrySeconds", "60", "Pause before waiting log events are sent again", between(1, kDay)},
    {KioskSetting::SaleJournalFile, "sale/journalFile", "", "Where a sale is written ahead until it is settled; empty: `sale-journal.jsonl` in the app data folder"},
    {KioskSetting::LogCollectorHost, "logCollector/host", "", "The log collector's host; empty: events go to no collector"},
    {KioskSetting::LogCollectorPort, "logCollector/port", "80", "The log collector's port", kPort},
    {KioskSetting::UpdateBaseUrl, "update/baseUrl", "", "Where the update manifest lies (`/plomet_releases/version/version.json` is added)"},
    {KioskSetting::UpdateManifestTimeoutSeconds, "update/manifestTimeoutSeconds", "30", "Bound of the update manifest's download", between(1, kDay)},
    {KioskSetting::UpdateUpdaterProgram, "update/updaterProgram", "Plomet Updater/kiosk_updater.exe",
     "The updater program, relative to the kiosk's own folder"},
    {KioskSetting::PrinterPort, "printer/port", "9100", "The network receipt printer's port", kPort},
    {KioskSetting::PrinterConnectTimeoutMs, "printer/connectTimeoutMs", "5000", "Bound of connecting to the network printer", between(1, kDayMs)},
    {KioskSetting::ReceiptHeaderWebAddress, "receipt/receiptHeaderWebAddress", "", "Web address printed in the receipt's header"},
    {KioskSetting::ReceiptHeaderPhone, "receipt/receiptHeaderPhone", "", "Telephone number printed in the receipt's header"},
    {KioskSetting::CcvDevicePort, "ccv/devicePort", "4102", "The kiosk's port where a CCV terminal sends its display and receipt requests", between(0, 65535)},
    {KioskSetting::CcvSaleTimeoutSeconds, "ccv/saleTimeoutSeconds", "180", "How long a CCV card payment may stay unanswered", between(1, kDay)},
    {KioskSetting::CcvOutcomeQueries, "ccv/outcomeQueries", "5", "Repeat-last-message requests for a CCV sale whose answer was lost", between(0, 1000)},
    {KioskSetting::CcvOutcomeQueryIntervalSeconds, "ccv/outcomeQueryIntervalSeconds", "10", "Pause between those requests", between(1, kDay)},
    {KioskSetting::CcvMaxMessageBytes, "ccv/maxMessageBytes", "1048576", "Largest CCV message read; a larger one is refused", between(1, 1 << 30)},
    {KioskSetting::DojoSaleTimeoutSeconds, "dojo/saleTimeoutSeconds", "300", "How long a Dojo sale may run before it is cancelled", between(1, kDay)},
    {KioskSetting::DojoOutcomeTimeoutSeconds, "dojo/outcomeTimeoutSeconds", "60",
     "How long a Dojo sale is still followed after a cancel that was not confirmed", between(1, kDay)},
    {KioskSetting::IngenicoHost, "ingenico/host", "127.0.0.1", "The Ingenico bridge program's host"},
    {KioskSetting::IngenicoPort, "ingenico/port", "11000", "The Ingenico bridge program's port", kPort},
    {KioskSetting::IngenicoAnswerTimeoutSeconds, "ingenico/answerTimeoutSeconds", "180", "How long the bridge may stay silent during a sale", between(1, kDay)},
    {KioskSetting::IngenicoCancelGraceSeconds, "ingenico/cancelGraceSeconds", "30", "How long the bridge's answer is awaited after a cancel", between(1, kDay)},
    {KioskSetting::WorldlineTimGatewayProgram, "worldlineTim/gatewayProgram", "WorllineTIMGateway/WorldlineTIMGateway.exe",
     "The Worldline TIM gateway program, relative to the kiosk's folder, started at the first sale"},
    {KioskSetting::WorldlineTimHost, "worldlineTim/host", "127.0.0.1", "The gateway's host"},
    {KioskSetting::WorldlineTimPort, "worldlineTim/port", "12000", "The gateway's port", kPort},
    {KioskSetting::WorldlineTimSaleTimeoutSeconds, "worldlineTim/saleTimeoutSeconds", "180", "How long a sale may run before `cancel;0` is sent", between(1, kDay)},
    {KioskSetting::WorldlineTimCancelTimeoutSeconds, "worldlineTim/cancelTimeoutSeconds", "30", "How long a cancel's answer is awaited", between(1, kDay)},
    {KioskSetting::WorldlineTimReplyGapMs, "worldlineTim/replyGapMs", "150", "The quiet that ends one gateway reply (its replies have no terminator)", between(1, kDayMs)},
    {KioskSetting::WorldlineTimMaxReplyBytes, "worldlineTim/maxReplyBytes", "65536", "The most one gateway reply may hold; a longer run is passed over up to the next quiet and logged", between(1, 1 << 30)},
    {KioskSetting::DemoMessageServerAddress, "demo/messageServerAddress", "", "Demo Menu: the message server's address"},
    {KioskSetting::DemoUsername, "demo/username", "pda", "Demo Menu: the point of sale's user"},
    {KioskSetting::DemoPassword, "demo/password", "", "Demo Menu: that user's password"},
    {KioskSetting::DemoApplicationName, "demo/applicationName", "plomet", "Demo Menu: the application name"},
    {KioskSetting::DemoTicketType, "demo/ticketType", "Ticket", "Demo Menu: the ticket type"},
    {KioskSetting::DemoDepartmentName, "demo/departmentName", "Restaurant", "Demo Menu: the department"},
    {KioskSetting::DemoTerminalName, "demo/terminalName", "Server", "Demo Menu: the terminal"},
    {KioskSetting::DemoMessagePort, "demo/messagePort", "9000", "Demo Menu: the message server's port"},
});

// A plain index without a bounds check. It gives the right row only because inOrder holds, and
// Count would point one past the end.
constexpr const KioskSettingEntry& entry(KioskSetting setting) { return entries[static_cast<std::size_t>(setting)]; }

// The default of a setting that holds a number; a default that is none fails to compile where
// it is asked for at compile time.
constexpr int defaultNumber(KioskSetting setting) {
    // Reads the digits by hand because the function must work in constant expressions. While
    // compiling, a throw that is reached is a compile error; at run time it would throw the text
    // itself.
    const std::string_view text = entry(setting).defaultValue;
    if (text.empty()) throw "this setting has no default number";
    int value = 0;
    for (const char c : text) {
        // Signs and spaces are refused too, so a negative default cannot be declared for a setting
        // read this way.
        if (c < '0' || c > '9') throw "this setting's default is not a number";
        // For "180" the value goes 1, 18, 180. A default too large for int also stops the build
        // when evaluated at compile time, since signed overflow is not a constant expression.
        value = value * 10 + (c - '0');
    }
    return value;
}

// The declared setting of a key ("cloud/restUrl"); none for a key the kiosk does not read.
std::optional<KioskSetting> find(std::string_view key);

}  // namespace KioskSettings

namespace KioskSettingsCheck {
// Each row must carry the enumerator equal to its index. If the first two rows were swapped, index
// 0 would hold enumerator 1 and the check would fail at once.
constexpr bool inOrder() {
    for (std::size_t i = 0; i < KioskSettings::entries.size(); ++i)
        if (static_cast<std::size_t>(KioskSettings::entries[i].setting) != i) return false;
    // Catches what the loop cannot see: with the last row left out, the 46 others still stand in
    // order, but Count is 47.
    return static_cast<std::size_t>(KioskSetting::Count) == KioskSettings::entries.size();
}
// entry() depends on this; without it a misplaced row would silently give one setting another's
// key and default.
static_assert(inOrder(), "every setting has one entry, in the order of the enumeration");

// The size test comes first because sizes are unsigned: for a text shorter than the ending, the
// subtraction would wrap to a huge position. Letter case counts.
constexpr bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}
// A wait has a range a timer can take in milliseconds, and a default within it.
constexpr bool waitsAreBounded() {
    for (const KioskSettingEntry& e : KioskSettings::entries) {
        const bool seconds = endsWith(e.key, "Seconds");
        // Only the key's ending marks a wait, so "ccv/outcomeQueries" is passed over. A new wait
        // whose key ends otherwise escapes this check.
        if (!seconds && !endsWith(e.key, "Ms")) continue;
        // Both units share one limit of a day: for seconds 86400000 / 1000 gives 86400, for
        // milliseconds the divisor is 1. A wait without a range fails here as well, since it would
        // accept any int.
        if (!e.range.bounded || e.range.least < 0 || e.range.most > KioskSettings::kDayMs / (seconds ? 1000 : 1)) return false;
    }
    return true;
}
static_assert(waitsAreBounded(), "every wait is bounded so that its milliseconds fit a timer");
constexpr bool defaultsWithinRange() {
    for (const KioskSettingEntry& e : KioskSettings::entries) {
        // Rows without a range are skipped before defaultNumber is called, since it throws on an
        // empty or non-numeric default and would stop the build.
        if (!e.range.bounded) continue;
        const int fallback = KioskSettings::defaultNumber(e.setting);
        // A reversed range fails first. For "ccv/saleTimeoutSeconds" the default 180 lies between
        // 1 and 86400 and passes; a default of 0 would not.
        if (e.range.least > e.range.most || fallback < e.range.least || fallback > e.range.most) return false;
    }
    return true;
}
// KioskConfig::integer relies on this: it returns the default without testing it, so a bounded
// setting gives a number within its range even when the configured value is refused.
static_assert(defaultsWithinRange(), "a number's default lies within its range");
}  // namespace KioskSettingsCheck
