#pragma once

#include <QString>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>

// The one failure type of the kiosk: a text, or the decoded error body of a server.
class AppError : public std::exception {
public:
    explicit AppError(QString text);
    explicit AppError(nlohmann::ordered_json body, QString text = {});

    const QString& text() const { return m_text; }
    const std::optional<nlohmann::ordered_json>& body() const { return m_body; }
    const char* what() const noexcept override { return m_utf8.constData(); }

    // The text of any exception, for logs and dialogs.
    static QString textOf(const std::exception& error);
    static QString textOf(std::exception_ptr error);

private:
    QString m_text;
    std::optional<nlohmann::ordered_json> m_body;
    QByteArray m_utf8;
};
