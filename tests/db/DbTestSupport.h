#pragma once

#include "util/AppError.h"

#include <QString>
#include <QTemporaryDir>
#include <exception>

// The error text of a step that must fail; empty when it did not fail.
template <typename Step>
QString failureOf(Step step) {
    try {
        step();
    } catch (const std::exception& e) {
        QString text = AppError::textOf(e);
        return text.isEmpty() ? QStringLiteral("(empty error)") : text;
    }
    return {};
}

// A fresh folder per case; the cache file path inside it.
struct TempCacheFolder {
    QTemporaryDir dir;
    QString file(const QString& name = QStringLiteral("db.sqlite")) const { return dir.filePath(name); }
};
