#pragma once

#include "util/AppError.h"
#include "util/JsonRead.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTest>
#include <functional>

// Small helpers shared by the record tests: inputs are written as JSON text.
namespace RecordTest {

inline Json json(const QByteArray& text) { return Json::parse(text.constData()); }
inline QString dumped(const Json& value) { return JsonRead::dump(value); }

// A reader under test, looked up by the name in a data table's row.
using Reader = std::function<void(const Json&)>;

// True when reading fails with the kiosk's own error (and nothing else escapes).
inline bool failsWithAppError(const Reader& read, const Json& input, QString* message = nullptr) {
    try {
        read(input);
    } catch (const AppError& error) {
        if (message) *message = error.text();
        return true;
    }
    return false;
}

}  // namespace RecordTest
