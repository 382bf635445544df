#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

// Inserts one row into the cloud's Logs table for an error event.
class CloudLogInsert {
public:
    // The settings "cloud/graphqlUrl" (base address, no trailing "/") and "cloud/adminSecret".
    CloudLogInsert();
    CloudLogInsert(QString baseUrl, QString adminSecret);

    static inline const QString document = QStringLiteral(
        " mutation MyMutation($objects: [Logs_insert_input!]!,) {\n  insert_Logs(objects: $objects) {\n      affected_rows\n  }\n}");

    bool isConfigured() const { return !baseUrl.isEmpty(); }

    // The request body: the document and the row {"kioskTablet", "log", "masterUserId"}.
    static Json body(const QString& logText, std::optional<qint64> masterUserId);

    // Answers the GraphQL errors of the result, none when the row was inserted. Throws AppError
    // when the insert cannot be carried out (no answer, time-out, an answer that is no result).
    QCoro::Task<std::optional<Json>> insert(QString logText, std::optional<qint64> masterUserId);

    QString baseUrl;
    QString adminSecret;
    std::chrono::milliseconds timeout;
};
