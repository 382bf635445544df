#pragma once

#include <QString>

// Sends described requests to the cloud and the message server.
class ApiService {
public:
    explicit ApiService(QString baseUrl) : m_baseUrl(std::move(baseUrl)) {}
    virtual ~ApiService() = default;

    const QString& baseUrl() const { return m_baseUrl; }

private:
    QString m_baseUrl;
};
