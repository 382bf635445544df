#include "core/LogRedaction.h"

namespace {

bool sameName(const std::string& key, const char* name) {
    return QString::fromStdString(key).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool isSecretKey(const std::string& key) {
    for (const char* name : {"password", "access_token", "refresh_token", "kioskPassword"})
        if (sameName(key, name)) return true;
    return false;
}

bool isCustomDataKey(const std::string& key) { return sameName(key, "customData") || sameName(key, "custom_data"); }

bool looksLikeJson(const QString& text) {
    const QString t = text.trimmed();
    return t.startsWith(QLatin1Char('{')) || t.startsWith(QLatin1Char('['));
}

// A JSON text refused before it is read cannot be vouched for: it is left out of the log whole.
QString unreadableNote(const QByteArray& text, JsonRead::Shape shape) {
    if (shape == JsonRead::Shape::TooManyKeys)
        return QStringLiteral("(a JSON text of %1 bytes with more than %2 keys in one object, left out)").arg(text.size()).arg(JsonRead::maxKeys);
    return QStringLiteral("(a JSON text of %1 bytes nested deeper than %2 levels, left out)").arg(text.size()).arg(JsonRead::maxDepth);
}

// A text that holds JSON: stripped in place when it parses and anything was removed.
bool stripText(Json& value, bool customData) {
    const QString text = QString::fromStdString(value.get<std::string>());
    if (!looksLikeJson(text)) return false;
    const QByteArray utf8 = text.toUtf8();
    if (const JsonRead::Shape shape = JsonRead::shapeOf(utf8); shape != JsonRead::Shape::Readable) {
        value = unreadableNote(utf8, shape).toStdString();
        return true;
    }
    std::optional<Json> parsed = JsonRead::tryParse(utf8);
    if (!parsed) return false;
    Json& inner = *parsed;
    bool changed = false;
    if (customData && inner.is_object()) {
        for (auto it = inner.begin(); it != inner.end();) {
            if (sameName(it.key(), "Token")) {
                it = inner.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
    }
    changed = LogRedaction::strip(inner) || changed;
    if (changed) value = JsonRead::dump(inner).toStdString();
    return changed;
}

}  // namespace

namespace LogRedaction {

bool strip(Json& value) {
    bool changed = false;
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end();) {
            if (isSecretKey(it.key())) {
                it = value.erase(it);
                changed = true;
                continue;
            }
            Json& child = it.value();
            if (isCustomDataKey(it.key())) {
                if (child.is_object()) {
                    for (auto c = child.begin(); c != child.end();) {
                        if (sameName(c.key(), "Token")) {
                            c = child.erase(c);
                            changed = true;
                        } else {
                            ++c;
                        }
                    }
                } else if (child.is_string()) {
                    changed = stripText(child, true) || changed;
                    ++it;
                    continue;
                }
            }
            changed = strip(child) || changed;
            ++it;
        }
    } else if (value.is_array()) {
        for (Json& item : value) changed = strip(item) || changed;
    } else if (value.is_string()) {
        changed = stripText(value, false);
    }
    return changed;
}

QString strip(const QString& text) {
    if (!looksLikeJson(text)) return text;
    const QByteArray utf8 = text.toUtf8();
    if (const JsonRead::Shape shape = JsonRead::shapeOf(utf8); shape != JsonRead::Shape::Readable) return unreadableNote(utf8, shape);
    std::optional<Json> value = JsonRead::tryParse(utf8);
    if (!value) return text;
    return strip(*value) ? JsonRead::dump(*value) : text;
}

}  // namespace LogRedaction
