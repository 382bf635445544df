/*
 * Turns a logged step into JSON in two stages. head() builds the part that becomes the cloud row,
 * then addBody() extends the same object for the collector. CollectorLogService dumps the object
 * between the two calls, so the other order would put the request and response into the row.
 */
#include "app/ClefEvent.h"

#include "util/Utf8Text.h"

#include <QDateTime>

namespace ClefEvent {

QString timestamp(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const qint64 micros = duration_cast<microseconds>(time.time_since_epoch()).count();
    // Rounds down for times before 1970 too, which keeps the rest within 0 to 999: -1 microsecond
    // gives millis -1 and rest 999, where plain division would give 0 and -1.
    const qint64 millis = micros >= 0 ? micros / 1000 : (micros - 999) / 1000;
    const int restMicros = static_cast<int>(micros - millis * 1000);
    QString text = QDateTime::fromMSecsSinceEpoch(millis).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (restMicros != 0) text += QString::asprintf("%03d", restMicros);
    return text;
}

Json head(const LogModel& event, const Context& context) {
    Json clef = Json::object();
    clef["@t"] = Utf8Text::string(timestamp(context.time));
    clef["@mt"] = Utf8Text::string(messageTemplate);
    clef["Merchant"] = "Plomet Log";
    clef["@l"] = "Informational";
    clef["App"] = "Plomet";
    clef["Version"] = Utf8Text::string(context.version);
    clef["LicenseKey"] = jsonOrNull(context.licenseKey);
    clef["DeviceId"] = Utf8Text::string(context.deviceId);
    clef["Stage"] = Utf8Text::string(event.stage);
    clef["Description"] = Utf8Text::string(event.description);
    if (event.error) {
        clef["@l"] = "Error";  // keeps its fourth place
        clef["@x"] = Utf8Text::string(*event.error);
    }
    return clef;
}

void addBody(Json& clef, const LogModel& event) {
    if (!event.description.isEmpty()) clef["Data"] = Utf8Text::string(event.description);
    if (event.request) clef["Request"] = *event.request;
    if (event.response) clef["Response"] = Utf8Text::string(*event.response);
}

}  // namespace ClefEvent
