#include "platform/XmlToJson.h"

#include "util/AppError.h"

#include <QXmlStreamReader>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// GData writes a prefix separator as '$' so that keys stay plain identifiers.
std::string keyOf(QStringView qualifiedName) {
    QString name = qualifiedName.toString();
    name.replace(QLatin1Char(':'), QLatin1Char('$'));
    return name.toStdString();
}

// One element being read. Its members are collected with an index of their keys, so that a
// repeated key is found at once however many children the element has; the ordered JSON
// object is made once, when the element ends.
struct Open {
    std::string key;
    std::vector<std::pair<std::string, Json>> members;
    std::unordered_map<std::string, std::size_t> index;
    QString text;            // all character data, for an element without children
    QString meaningfulText;  // character data that is not layout white space
    bool hasChildren = false;
    int namespaces = 0;      // declarations made by this element
    bool inVocabulary = false;  // in the namespace of the vocabulary being read

    // A repeated key turns the first value into a list and appends the later ones.
    void add(std::string name, Json value) {
        const auto [found, inserted] = index.try_emplace(name, members.size());
        if (inserted) {
            members.emplace_back(std::move(name), std::move(value));
            return;
        }
        Json& existing = members[found->second].second;
        if (!existing.is_array()) {
            Json list = Json::array();
            list.push_back(std::move(existing));
            existing = std::move(list);
        }
        existing.push_back(std::move(value));
    }

    Json take() {
        // The keys are unique already, so the object is built without looking any of them up.
        Json::object_t object(std::make_move_iterator(members.begin()), std::make_move_iterator(members.end()));
        return Json(std::move(object));
    }
};

bool isBlank(QStringView text) {
    for (QChar c : text)
        if (!c.isSpace()) return false;
    return true;
}

[[noreturn]] void refuse(const QString& why) { throw AppError(QStringLiteral("XML refused: ") + why); }

// QXmlStreamReader compares every attribute of a start tag with every other one, which takes
// time in the square of their number, so tags are counted before it sees them. Every '<'
// starts a count (an attribute value cannot hold one), which ends at the first '>' outside
// quotes; each '=' outside quotes is one attribute. Inside a comment or a CDATA section the
// count means nothing, but it can only refuse, never let a real tag through uncounted.
void checkAttributeCounts(QStringView xml) {
    bool inTag = false;
    QChar quote;
    int count = 0;
    for (QChar c : xml) {
        if (c == QLatin1Char('<')) {
            inTag = true;
            quote = QChar();
            count = 0;
        } else if (!inTag) {
            continue;
        } else if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('=')) {
            if (++count > XmlToJson::maxAttributes)
                refuse(QStringLiteral("an element has more than %1 attributes").arg(XmlToJson::maxAttributes));
        } else if (c == QLatin1Char('>')) {
            inTag = false;
        }
    }
}

// The element's key and its declarations and attributes as members. Without a vocabulary the
// qualified names are kept ("p$Name"); with one, elements are matched by namespace.
Open openElement(const QXmlStreamReader& reader, const QXmlStreamNamespaceDeclarations& declarations, const QString* vocabulary, const Open* parent) {
    Open open;
    open.namespaces = int(declarations.size());
    if (!vocabulary) {
        open.key = keyOf(reader.qualifiedName());
        for (const QXmlStreamNamespaceDeclaration& ns : declarations) {
            const std::string key = ns.prefix().isEmpty() ? std::string("xmlns") : "xmlns$" + ns.prefix().toString().toStdString();
            open.add(key, ns.namespaceUri().toString().toStdString());
        }
        for (const QXmlStreamAttribute& attribute : reader.attributes())
            open.add(keyOf(attribute.qualifiedName()), attribute.value().toString().toStdString());
        return open;
    }
    const QStringView uri = reader.namespaceUri();
    open.inVocabulary = uri == *vocabulary;
    if (!uri.isEmpty() && !open.inVocabulary)
        refuse(QStringLiteral("the element %1 is in the namespace %2, not in %3").arg(reader.qualifiedName(), uri, *vocabulary));
    // Only a document that leaves the namespace out has elements in none; inside an element of
    // the vocabulary, one in no namespace (xmlns="") is another vocabulary's.
    if (uri.isEmpty() && parent && parent->inVocabulary)
        refuse(QStringLiteral("the element %1 is in no namespace, not in %2").arg(reader.qualifiedName(), *vocabulary));
    open.key = reader.name().toString().toStdString();
    if (!parent && !uri.isEmpty()) open.add("xmlns", uri.toString().toStdString());
    for (const QXmlStreamAttribute& attribute : reader.attributes())
        if (attribute.namespaceUri().isEmpty()) open.add(attribute.name().toString().toStdString(), attribute.value().toString().toStdString());
    return open;
}

Json read(const QString& xml, const QString* vocabulary) {
    checkAttributeCounts(xml);
    QXmlStreamReader reader(xml);
    std::vector<Open> stack;
    int namespacesInScope = 0;
    Json root = Json::object();
    bool rootSeen = false;

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            refuse(QStringLiteral("a document type declaration is not accepted"));
        case QXmlStreamReader::StartElement: {
            if (stack.size() >= std::size_t(XmlToJson::maxDepth))
                refuse(QStringLiteral("elements are nested deeper than %1 levels").arg(XmlToJson::maxDepth));
            // Every prefixed name is looked up among the declarations in scope.
            const QXmlStreamNamespaceDeclarations declarations = reader.namespaceDeclarations();
            namespacesInScope += int(declarations.size());
            if (namespacesInScope > XmlToJson::maxNamespacesInScope)
                refuse(QStringLiteral("more than %1 namespace declarations are in scope").arg(XmlToJson::maxNamespacesInScope));
            if (!stack.empty()) stack.back().hasChildren = true;
            Open open = openElement(reader, declarations, vocabulary, stack.empty() ? nullptr : &stack.back());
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
            namespacesInScope -= done.namespaces;
            // Indentation between child elements is layout, not content; an element without
            // children keeps its text exactly as written (blanks included).
            const QString& text = done.hasChildren ? done.meaningfulText : done.text;
            if (!text.isEmpty()) done.add("$t", text.toStdString());
            if (stack.empty()) {
                root[done.key] = done.take();
                rootSeen = true;
            } else {
                stack.back().add(done.key, done.take());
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

}  // namespace

namespace XmlToJson {

Json convert(const QString& xml) { return read(xml, nullptr); }

Json convertInNamespace(const QString& xml, const QString& namespaceUri) { return read(xml, &namespaceUri); }

}  // namespace XmlToJson
