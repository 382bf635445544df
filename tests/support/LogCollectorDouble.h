#pragma once

#include "LoopbackHttpServer.h"

#include <QJsonDocument>

// The remote log collector: accepts one compact-format event per POST to /api/events/raw?clef
// with the content type "application/vnd.serilog.clef" and keeps the raw text of each. A request
// of any other form is refused with 400, as the collector does.
class LogCollectorDouble : public LoopbackHttpServer {
    Q_OBJECT
public:
    using LoopbackHttpServer::LoopbackHttpServer;

    static inline const QString path = QStringLiteral("/api/events/raw");

    QList<QByteArray> events;  // bodies of the accepted events, in arrival order
    QList<QByteArray> eventsWithStage(const QString& stage) const;
    // A collector that accepts the connection and never answers: each request is held, unread,
    // until releaseHeld() (with silent cleared) has it taken and answered.
    bool silent = false;

protected:
    HttpReply handle(const HttpRequest& request) override;
};
