/*
 * Builds the XML texts written to the card terminal: requests for a payment, a repeat, a reprint,
 * an abort and a status, and the answer to a device request. Small helpers write elements,
 * attributes and indented lines, and the values given to them go through escape. The request
 * builders take the time from the object's clock and put its language code in POSdata; the device
 * answer needs neither and is static. No builder records what it made, so a caller must keep the
 * RequestID of a payment to name it later.
 */
#include "payment/ccv/CcvDocuments.h"

#include "util/SaleAmount.h"
#include "util/AppError.h"

#include <QStringList>

namespace {

const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");

// Takes the raw value: one that was escaped beforehand would have its references escaped a second
// time. Both places are filled by a single arg call, which does not look again at inserted text,
// so a value holding %1 stays as it is.
QString element(const char* name, const QString& value) {
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), CcvDocuments::escape(value));
}

QString attr(const char* name, const QString& value) {
    return QStringLiteral("%1=\"%2\"").arg(QLatin1String(name), CcvDocuments::escape(value));
}

QString attr(const char* name, const char* value) { return attr(name, QString::fromLatin1(value)); }

QString indent(int n) { return QString(n, QLatin1Char(' ')); }

// Joins lines, each indented n and ended by the given line end.
QString lines(const QStringList& items, int n, const QString& end) {
    // The last item gets the line end too, which is why a document that must stop right after its
    // closing tag adds that tag outside this call.
    QString out;
    for (const QString& line : items) out += indent(n) + line + end;
    return out;
}

// Leaves the element open: the caller has to write the end tag with the same root name.
QString rootOpen(const char* root, const QString& requestId, const char* type) {
    return QStringLiteral("<%1 %2 %3 %4 %5>")
        .arg(QLatin1String(root), attr("WorkstationID", CcvDocuments::workstationId), attr("RequestID", requestId),
             attr("RequestType", type), attr("xmlns", CcvDocuments::ixRetailNamespace));
}

const QString available = QStringLiteral("Available");

}  // namespace

CcvDocuments::CcvDocuments(CcvClock clock, QString languageCode) : m_clock(std::move(clock)), m_languageCode(std::move(languageCode)) {}

QString CcvDocuments::now() const { return CcvClock::timeStamp(m_clock.nowMicros()); }

// The 'f' format never switches to an exponent, so a million is written 1000000.00.
QString CcvDocuments::amountText(double amount) { return QString::number(amount, 'f', 2); }

// Goes over the raw text once, so the ampersand of a reference just added is not escaped again:
// A&B, three characters, comes out as seven.
QString CcvDocuments::escape(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // Each continue moves on to the next character of the loop; only default leaves the switch
        // and reaches the checks below.
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); continue;
        case '<': out += QStringLiteral("&lt;"); continue;
        case '>': out += QStringLiteral("&gt;"); continue;
        case '"': out += QStringLiteral("&quot;"); continue;
        case '\'': out += QStringLiteral("&apos;"); continue;
        // Kept as references so that a parser's attribute normalisation cannot change them.
        case '\t': out += QStringLiteral("&#9;"); continue;
        case '\n': out += QStringLiteral("&#10;"); continue;
        case '\r': out += QStringLiteral("&#13;"); continue;
        default: break;
        }
        // A character beyond U+FFFF takes two QChars. A high half followed by a low half is copied
        // whole and the index moves past both. The bound is checked first because a high half can
        // be the last unit of the text; a half on its own is replaced below.
        if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            out += c;
            out += value.at(++i);
        } else if (c.unicode() < 0x20 || c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) {
            // XML has no way to carry these at all, not even as references.
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += c;
        }
    }
    return out;
}

CcvDocuments::CardPayment CcvDocuments::cardPayment(double amount, const QSet<QString>& taken) const {
    if (!SaleAmount::payable(amount)) throw AppError(SaleAmount::refusal(amount));
    // Read once, so that the RequestID and POSTimeStamp start from the same moment.
    const qint64 micros = m_clock.nowMicros();
    CardPayment out;
    // At most 1,000 ids exist; with every one taken the clock's own is used.
    qint64 idMicros = micros;
    // Only the id's time moves on. When the ids of micros and micros + 1 are taken and the next is
    // free, the RequestID comes from micros + 2 while the time stamp still shows micros.
    for (int step = 0; step < 1000 && taken.contains(CcvClock::requestId(idMicros)); ++step) ++idMicros;
    out.requestId = CcvClock::requestId(idMicros);
    const QStringList body{
        rootOpen("CardServiceRequest", out.requestId, "CardPayment"),
        QStringLiteral("<POSdata %1>").arg(attr("LanguageCode", m_languageCode)),
        element("POSTimeStamp", CcvClock::timeStamp(micros)),
        element("ShiftNumber", QStringLiteral("0")),
        element("PrinterStatus", available),
        element("E-JournalStatus", available),
        element("JournalPrinterStatus", available),
        QStringLiteral("</POSdata>"),
        QStringLiteral("<TotalAmount %1>%2</TotalAmount>").arg(attr("Currency", "EUR"), escape(SaleAmount::text(SaleAmount::cents(amount)))),
        QStringLiteral("</CardServiceRequest>"),
    };
    out.document = declaration + QLatin1Char('\n') + lines(body, 4, QStringLiteral("\n")) + indent(4);
    return out;
}

// The open tag is written out here instead of through rootOpen because of its line break. The root
// stands at the margin and its children are indented by one.
QString CcvDocuments::repeatLastMessage(const QString& requestId) const {
    // The root's open tag breaks after its RequestType; the namespace stands on a line of its own.
    const QString open = QStringLiteral("<CardServiceRequest %1 %2 %3 \n%4>")
                             .arg(attr("WorkstationID", workstationId), attr("RequestID", requestId),
                                  attr("RequestType", "RepeatLastMessage"), attr("xmlns", ixRetailNamespace));
    const QStringList children{
        QStringLiteral("<POSdata %1 %2>").arg(attr("LanguageCode", m_languageCode), attr("RequestTransactionInformation", "true")),
        element("POSTimeStamp", now()),
        element("ShiftNumber", QStringLiteral("0")),
        element("PrinterStatus", available),
        element("E-JournalStatus", available),
        element("JournalPrinterStatus", available),
        QStringLiteral("</POSdata>"),
    };
    return declaration + QLatin1Char('\n') + open + QLatin1Char('\n') + lines(children, 1, QStringLiteral("\n")) +
           QStringLiteral("</CardServiceRequest>\n\n") + indent(4);
}

// The layout steps in by two blanks from the root to POSdata to its children (6, 8, 10), so only
// the children go through lines. Unlike the other requests, this one carries no ShiftNumber.
QString CcvDocuments::ticketReprint(const QString& requestId) const {
    const QString lf = QStringLiteral("\n");
    return declaration + lf + indent(6) + rootOpen("CardServiceRequest", requestId, "TicketReprint") + lf + indent(8) +
           QStringLiteral("<POSdata %1>").arg(attr("LanguageCode", m_languageCode)) + lf +
           lines({element("POSTimeStamp", now()), element("PrinterStatus", available), element("E-JournalStatus", available),
                  element("JournalPrinterStatus", available)},
                 10, lf) +
           indent(8) + QStringLiteral("</POSdata>") + lf + indent(6) + QStringLiteral("</CardServiceRequest>") + lf + indent(6);
}

// To stop a payment, requestId has to be the one CardPayment returned for it. The end tag is added
// after lines so that no line end follows it.
QString CcvDocuments::abort(const QString& requestId) const {
    const QString lf = QStringLiteral("\n");
    const QStringList body{
        rootOpen("CardServiceRequest", requestId, "AbortRequest"),
        QStringLiteral("<POSdata %1>").arg(attr("LanguageCode", m_languageCode)),
        element("POSTimeStamp", now()),
        element("ShiftNumber", QStringLiteral("0")),
        element("PrinterStatus", available),
        element("E-JournalStatus", available),
        QStringLiteral("</POSdata>"),
    };
    return declaration + lf + lines(body, 6, lf) + indent(6) + QStringLiteral("</CardServiceRequest>");
}

// Takes no id because the RequestID is the fixed statusRequestId. Both end tags share the last
// line, so body must leave POSdata open.
QString CcvDocuments::statusRequest() const {
    const QString lf = QStringLiteral("\n");
    const QStringList body{
        rootOpen("ServiceRequest", QString::fromLatin1(statusRequestId), "GetStatus"),
        QStringLiteral("<POSdata %1>").arg(attr("LanguageCode", m_languageCode)),
        element("POSTimeStamp", now()),
        element("ShiftNumber", QStringLiteral("0")),
        element("ClerkID", QStringLiteral("1")),
        element("PrinterStatus", available),
    };
    return declaration + lf + lines(body, 8, lf) + indent(8) + QStringLiteral("</POSdata></ServiceRequest>");
}

QString CcvDocuments::deviceResponse(const DeviceAnswer& answer) {
    // This document ends its lines with CR LF, the requests above with LF alone.
    const QString crlf = QStringLiteral("\r\n");
    // Built in pieces because RequestType is optional: without one the tag goes straight from
    // RequestID to OverallResult, with no empty attribute between them.
    QString open = QStringLiteral("<DeviceResponse %1 %2").arg(attr("WorkstationID", answer.workstationId), attr("RequestID", answer.requestId));
    if (answer.requestType) open += QLatin1Char(' ') + attr("RequestType", *answer.requestType);
    open += QStringLiteral(" %1 %2>").arg(attr("OverallResult", answer.overallResult), attr("xmlns", ixRetailNamespace));
    QString outputs;
    // Keeps the order of answer.outputs; when there are none, the end tag stands on the line after
    // the open tag.
    for (const DeviceAnswer::Output& output : answer.outputs)
        outputs += indent(2) + QStringLiteral("<Output %1 %2 />").arg(attr("OutDeviceTarget", output.target), attr("OutResult", output.result)) + crlf;
    return declaration + crlf + open + crlf + outputs + QStringLiteral("</DeviceResponse>") + crlf;
}
