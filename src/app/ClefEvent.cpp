#include "app/ClefEvent.h"

#include <QDateTime>

namespace ClefEvent {

QString timestamp(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const qint64 micros = duration_cast<microseconds>(time.time_since_epoch()).count();
    const qint64 millis = micros >= 0 ? micros / 1000 : (micros - 999) / 1000;
    const int restMicros = static_cast<int>(micros - millis * 1000);
    QString text = QDateTime::fromMSecsSinceEpoch(millis).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (restMicros != 0) text += QString::asprintf("%03d", restMicros);
    return text;
}

Json head(const LogModel& event, const Context& context) {
    Json clef = Json::object();
    clef["@t"] = timestamp(context.time).toStdString();
    clef["@mt"] = messageTemplate.toStdString();
    clef["Merchant"] = "Plomet Log";
    clef["@l"] = "Informational";
    clef["App"] = "Plomet";
    clef["Version"] = context.version.toStdString();
    clef["LicenseKey"] = jsonOrNull(context.licenseKey);
    clef["DeviceId"] = context.deviceId.toStdString();
    clef["Stage"] = event.stage.toStdString();
    clef["Description"] = event.description.toStdString();
    if (event.error) {
        clef["@l"] = "Error";  // keeps its fourth place
        clef["@x"] = event.error->toStdString();
    }
    return clef;
}

void addBody(Json& clef, const LogModel& event) {
    if (!event.description.isEmpty()) clef["Data"] = event.description.toStdString();
    if (event.request) clef["Request"] = *event.request;
    if (event.response) clef["Response"] = event.response->toStdString();
}

}  // namespace ClefEvent
