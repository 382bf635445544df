/*
 * Takes posted log events, checking route, content type and JSON in turn, and records the raw body
 * only of a request that passes them all; tests then search those bodies by stage.
 */
#include "LogCollectorDouble.h"

#include <QJsonObject>

QList<QByteArray> LogCollectorDouble::eventsWithStage(const QString& stage) const {
    QList<QByteArray> found;
    for (const QByteArray& e : events)
        if (QJsonDocument::fromJson(e).object().value(QStringLiteral("Stage")).toString() == stage) found.append(e);
    return found;
}

HttpReply LogCollectorDouble::handle(const HttpRequest& request) {
    // Comes before every check, so a silent collector holds even a request it would otherwise
    // refuse; releaseHeld() has it checked later.
    if (silent) return HttpReply{.hold = true};
    if (request.method != "POST" || request.path != path || request.query.query() != QLatin1String("clef"))
        return HttpReply::text("unknown route", 404);
    if (request.header("content-type") != "application/vnd.serilog.clef") return HttpReply::text("wrong content type", 400);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().contains(QStringLiteral("@t")))
        return HttpReply::text("not a compact log event", 400);
    events.append(request.body);
    return HttpReply::json(R"({"MinimumLevelAccepted":null})", 201);
}
