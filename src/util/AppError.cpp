/*
 * Keeps an error's text both as QString and as UTF-8 bytes, so the pointer from what() stays valid
 * as long as the object does.
 */
#include "util/AppError.h"

AppError::AppError(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}

// Members initialise in declaration order: the body is dumped before it is moved away, and m_utf8
// is made from the finished m_text.
AppError::AppError(nlohmann::ordered_json body, QString text)
    : m_text(text.isEmpty() ? QString::fromStdString(body.dump()) : std::move(text)),
      m_body(std::move(body)),
      m_utf8(m_text.toUtf8()) {}

QString AppError::textOf(const std::exception& error) {
    if (auto* app = dynamic_cast<const AppError*>(&error)) return app->text();
    return QString::fromUtf8(error.what());
}

QString AppError::textOf(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return textOf(e);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
    // Reached only for a null pointer, which gives an empty text.
    return {};
}
