#include "platform/XmlToJson.h"

#include "util/AppError.h"

#include <QXmlStreamReader>
#include <vector>

namespace {

// GData writes a prefix separator as '$' so that keys stay plain identifiers.
std::string keyOf(QStringView qualifiedName) {
    QString name = qualifiedName.toString();
    name.replace(QLatin1Char(':'), QLatin1Char('$'));
    return name.toStdString();
}

// A repeated key turns the first value into a list and appends the later ones.
void addChild(Json& parent, const std::string& key, Json value) {
    auto it = parent.find(key);
    if (it == parent.end()) {
        parent[key] = std::move(value);
    } else if (it->is_array()) {
        it->push_back(std::move(value));
    } else {
        Json list = Json::array();
        list.push_back(std::move(*it));
        list.push_back(std::move(value));
        *it = std::move(list);
    }
}

struct Open {
    std::string key;
    Json object = Json::object();
    QString text;           // all character data, for an element without children
    QString meaningfulText; // character data that is not layout white space
    bool hasChildren = false;
};

bool isBlank(QStringView text) {
    for (QChar c : text)
        if (!c.isSpace()) return false;
    return true;
}

}  // namespace

namespace XmlToJson {

Json convert(const QString& xml) {
    QXmlStreamReader reader(xml);
    std::vector<Open> stack;
    Json root = Json::object();
    bool rootSeen = false;

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (!stack.empty()) stack.back().hasChildren = true;
            Open open;
            open.key = keyOf(reader.qualifiedName());
            for (const QXmlStreamNamespaceDeclaration& ns : reader.namespaceDeclarations()) {
                const std::string key = ns.prefix().isEmpty() ? std::string("xmlns") : "xmlns$" + ns.prefix().toString().toStdString();
                open.object[key] = ns.namespaceUri().toString().toStdString();
            }
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                addChild(open.object, keyOf(attribute.qualifiedName()), attribute.value().toString().toStdString());
            stack.push_back(std::move(open));
            break;
        }
        case QXmlStreamReader::Characters:
            if (!stack.empty()) {
                stack.back().text += reader.text();
                if (reader.isCDATA() || !isBlank(reader.text())) stack.back().meaningfulText += reader.text();
            }
            break;
        case QXmlStreamReader::EndElement: {
            Open done = std::move(stack.back());
            stack.pop_back();
            // Indentation between child elements is layout, not content; an element without
            // children keeps its text exactly as written (blanks included).
            const QString& text = done.hasChildren ? done.meaningfulText : done.text;
            if (!text.isEmpty()) addChild(done.object, "$t", text.toStdString());
            if (stack.empty()) {
                root[done.key] = std::move(done.object);
                rootSeen = true;
            } else {
                addChild(stack.back().object, done.key, std::move(done.object));
            }
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError())
        throw AppError(QStringLiteral("Malformed XML at line %1, column %2: %3")
                           .arg(reader.lineNumber())
                           .arg(reader.columnNumber())
                           .arg(reader.errorString()));
    if (!rootSeen) throw AppError(QStringLiteral("Malformed XML: the document has no element"));
    return root;
}

}  // namespace XmlToJson
