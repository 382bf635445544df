#include "payment/ccv/CcvDocuments.h"

#include <QStringList>

namespace {

const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");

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
    QString out;
    for (const QString& line : items) out += indent(n) + line + end;
    return out;
}

QString rootOpen(const char* root, const QString& requestId, const char* type) {
    return QStringLiteral("<%1 %2 %3 %4 %5>")
        .arg(QLatin1String(root), attr("WorkstationID", CcvDocuments::workstationId), attr("RequestID", requestId),
             attr("RequestType", type), attr("xmlns", CcvDocuments::ixRetailNamespace));
}

const QString available = QStringLiteral("Available");

}  // namespace

CcvDocuments::CcvDocuments(CcvClock clock, QString languageCode) : m_clock(std::move(clock)), m_languageCode(std::move(languageCode)) {}

QString CcvDocuments::now() const { return CcvClock::timeStamp(m_clock.nowMicros()); }

QString CcvDocuments::amountText(double amount) { return QString::number(amount, 'f', 2); }

QString CcvDocuments::escape(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&apos;"); break;
        // Kept as references so that a parser's attribute normalisation cannot change them.
        case '\t': out += QStringLiteral("&#9;"); break;
        case '\n': out += QStringLiteral("&#10;"); break;
        case '\r': out += QStringLiteral("&#13;"); break;
        default: out += c;
        }
    }
    return out;
}

CcvDocuments::CardPayment CcvDocuments::cardPayment(double amount) const {
    const qint64 micros = m_clock.nowMicros();
    CardPayment out;
    out.requestId = CcvClock::requestId(micros);
    const QStringList body{
        declaration,
        rootOpen("CardServiceRequest", out.requestId, "CardPayment"),
        QStringLiteral("<POSdata %1>").arg(attr("LanguageCode", m_languageCode)),
        element("POSTimeStamp", CcvClock::timeStamp(micros)),
        element("ShiftNumber", QStringLiteral("0")),
        element("PrinterStatus", available),
        element("E-JournalStatus", available),
        element("JournalPrinterStatus", available),
        QStringLiteral("</POSdata>"),
        QStringLiteral("<TotalAmount %1>%2</TotalAmount>").arg(attr("Currency", "EUR"), escape(amountText(amount))),
        QStringLiteral("</CardServiceRequest>"),
    };
    out.document = lines(body, 4, QStringLiteral("\n")) + indent(4);
    return out;
}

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
    return indent(4) + declaration + QLatin1Char('\n') + open + QLatin1Char('\n') + lines(children, 1, QStringLiteral("\n")) +
           QStringLiteral("</CardServiceRequest>\n\n") + indent(4);
}

QString CcvDocuments::ticketReprint(const QString& requestId) const {
    const QString lf = QStringLiteral("\n");
    return declaration + lf + indent(6) + rootOpen("CardServiceRequest", requestId, "TicketReprint") + lf + indent(8) +
           QStringLiteral("<POSdata %1>").arg(attr("LanguageCode", m_languageCode)) + lf +
           lines({element("POSTimeStamp", now()), element("PrinterStatus", available), element("E-JournalStatus", available),
                  element("JournalPrinterStatus", available)},
                 10, lf) +
           indent(8) + QStringLiteral("</POSdata>") + lf + indent(6) + QStringLiteral("</CardServiceRequest>") + lf + indent(6);
}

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

QString CcvDocuments::deviceResponse(const QString& target, const QString& requestId, const QString& requestType) {
    const QString crlf = QStringLiteral("\r\n");
    return declaration + crlf +
           QStringLiteral("<DeviceResponse %1 %2 %3 %4 %5>")
               .arg(attr("WorkstationID", workstationId), attr("RequestID", requestId), attr("RequestType", requestType),
                    attr("OverallResult", "Success"), attr("xmlns", ixRetailNamespace)) +
           crlf + indent(2) + QStringLiteral("<Output %1 %2 />").arg(attr("OutDeviceTarget", target), attr("OutResult", "Success")) + crlf +
           QStringLiteral("</DeviceResponse>") + crlf;
}
