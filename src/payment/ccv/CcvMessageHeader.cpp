#include "payment/ccv/CcvMessageHeader.h"

#include "payment/ccv/CcvMessageText.h"

#include <QXmlStreamReader>

namespace {

// What the prolog holds, as far as the reading's cost goes, and where the root's start tag
// ends. The prolog's grammar is followed only to find that end: the XML reader is given
// nothing after it, so it can expand no reference that was not counted here. A misreading
// here can only make the start tag unreadable, never let more through.
struct Prolog {
    qsizetype startTagEnd = -1;   // just after the root start tag's '>'; -1: not in the text
    int startTagAttributes = 0;   // '=' outside quotes in the start tag
    int declaredAttributes = 0;   // attribute definitions of the document type, at most
    int parameterReferences = 0;  // references to parameter entities between its declarations
    bool declaresEntities = false;
};

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// A '%' that starts a reference ("%name;"), not the one of a declaration ("<!ENTITY % name").
bool isParameterReference(QStringView t, qsizetype at) { return t[at] == u'%' && at + 1 < t.size() && !isBlank(t[at + 1]); }

// From inside a tag or declaration: just after the '>' that closes it, quotes honoured.
// Counts the '=', '#' and parameter references outside quotes and the quoted literals on the way.
struct Counted {
    qsizetype end = -1;
    int equals = 0;
    int hashes = 0;
    int literals = 0;
    int parameterReferences = 0;
};
Counted closeOf(QStringView t, qsizetype from) {
    Counted counted;
    QChar quote;
    for (qsizetype i = from; i < t.size(); ++i) {
        const QChar c = t[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            ++counted.literals;
        } else if (c == u'=') {
            ++counted.equals;
        } else if (c == u'#') {
            ++counted.hashes;
        } else if (isParameterReference(t, i)) {
            ++counted.parameterReferences;
        } else if (c == u'>') {
            counted.end = i + 1;
            return counted;
        }
    }
    return counted;
}

qsizetype after(QStringView t, qsizetype from, QStringView what) {
    const qsizetype at = t.indexOf(what, from);
    return at < 0 ? -1 : at + what.size();
}

// The internal subset from just after its '['; returns just after its ']'.
qsizetype skipInternalSubset(QStringView t, qsizetype i, Prolog& prolog) {
    while (i >= 0 && i < t.size()) {
        const QStringView rest = t.sliced(i);
        if (rest.startsWith(u']')) return i + 1;
        if (rest.startsWith(u"<!--")) {
            i = after(t, i + 4, u"-->");
        } else if (rest.startsWith(u"<?")) {
            i = after(t, i + 2, u"?>");
        } else if (rest.startsWith(u"<!")) {
            const Counted declaration = closeOf(t, i + 2);
            // Each attribute definition ends in #REQUIRED, #IMPLIED, #FIXED "v" or "v".
            if (rest.startsWith(u"<!ATTLIST")) prolog.declaredAttributes += declaration.hashes + declaration.literals;
            if (rest.startsWith(u"<!ENTITY")) prolog.declaresEntities = true;
            prolog.parameterReferences += declaration.parameterReferences;
            i = declaration.end;
        } else {
            if (isParameterReference(t, i)) ++prolog.parameterReferences;
            ++i;  // white space and parameter entity references
        }
    }
    return -1;
}

Prolog readProlog(QStringView t) {
    Prolog prolog;
    qsizetype i = 0;
    while (i >= 0 && i < t.size()) {
        const QStringView rest = t.sliced(i);
        if (isBlank(rest.front())) {
            ++i;
        } else if (rest.startsWith(u"<?")) {
            i = after(t, i + 2, u"?>");
        } else if (rest.startsWith(u"<!--")) {
            i = after(t, i + 4, u"-->");
        } else if (rest.startsWith(u"<!DOCTYPE")) {
            // Its external identifier's literals, then the internal subset, then its '>'.
            QChar quote;
            for (i += 9; i >= 0 && i < t.size(); ++i) {
                const QChar c = t[i];
                if (!quote.isNull()) {
                    if (c == quote) quote = QChar();
                } else if (c == u'"' || c == u'\'') {
                    quote = c;
                } else if (c == u'[') {
                    i = skipInternalSubset(t, i + 1, prolog) - 1;
                } else if (c == u'>') {
                    break;
                }
                if (i < 0) return prolog;
            }
            if (i >= 0 && i < t.size()) ++i;
        } else if (rest.front() == u'<') {
            const Counted tag = closeOf(t, i + 1);
            prolog.startTagEnd = tag.end;
            prolog.startTagAttributes = tag.equals;
            return prolog;
        } else {
            return prolog;  // text before the root: not XML
        }
    }
    return prolog;
}

}  // namespace

std::optional<CcvMessageHeader> CcvMessageHeader::of(const QByteArray& payload, QString* why) {
    const auto fail = [why](const QString& reason) -> std::optional<CcvMessageHeader> {
        if (why) *why = reason;
        return std::nullopt;
    };
    const QString text = CcvMessageText::decodeStart(payload);
    const Prolog prolog = readProlog(text);
    if (prolog.startTagEnd < 0) return fail(QStringLiteral("the root element's start tag is not in the readable part of the message"));
    // Readers need not read a parameter entity, and one that does not must pass over every
    // declaration after it: what the start tag means depends on the reader.
    if (prolog.parameterReferences > 0) return fail(QStringLiteral("its document type refers to parameter entities, which readers may or may not read"));
    // Qt's reader compares every attribute of a start tag with every other one, the defaults
    // of the document type included.
    if (prolog.startTagAttributes + prolog.declaredAttributes > maxAttributes)
        return fail(QStringLiteral("its start tag and document type give the root more than %1 attributes").arg(maxAttributes));
    const QStringView head = QStringView(text).first(prolog.startTagEnd);
    if (prolog.declaresEntities && head.count(u'&') + head.count(u'%') > maxEntityReferences)
        return fail(QStringLiteral("its document type declares entities and its start holds more than %1 references").arg(maxEntityReferences));

    QXmlStreamReader reader(head.toString());
    reader.setEntityExpansionLimit(entityExpansionLimit);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        CcvMessageHeader header;
        header.root = reader.name().toString();
        const QXmlStreamAttributes attributes = reader.attributes();
        const auto value = [&](const char* name) -> std::optional<QString> {
            if (!attributes.hasAttribute(QLatin1String(name))) return std::nullopt;
            return attributes.value(QLatin1String(name)).toString();
        };
        header.workstationID = value("WorkstationID");
        header.requestID = value("RequestID");
        header.requestType = value("RequestType");
        return header;
    }
    return fail(QStringLiteral("its start cannot be read: %1").arg(reader.errorString()));
}
