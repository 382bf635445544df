#pragma once

#include "LoopbackHttpServer.h"

#include <nlohmann/json.hpp>

// The cloud GraphQL endpoint as far as the Logs table goes: answers insert_Logs mutations on
// /v1/graphql, checks the admin secret as the cloud does, and keeps the inserted rows.
class CloudLogsTableDouble : public LoopbackHttpServer {
    Q_OBJECT
public:
    explicit CloudLogsTableDouble(QString adminSecret, QObject* parent = nullptr)
        : LoopbackHttpServer(parent), m_adminSecret(std::move(adminSecret)) {}

    QString baseUrl() const { return url().toString(); }
    QList<nlohmann::ordered_json> rows;

protected:
    HttpReply handle(const HttpRequest& request) override;

private:
    QString m_adminSecret;
};
