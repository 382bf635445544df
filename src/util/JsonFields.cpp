/*
 * Looks a key up without copying: the pointer aims into the object passed in and must not outlive
 * it.
 */
#include "util/JsonFields.h"

namespace JsonFields {

const Json* present(const Json& object, const char* key) {
    if (!object.is_object()) throw AppError(QStringLiteral("Expected a JSON object when reading \"%1\"").arg(QLatin1String(key)));
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

}  // namespace JsonFields
