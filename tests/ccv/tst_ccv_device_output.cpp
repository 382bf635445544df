/*
 * Feeds made-up terminal outputs to CcvDeviceOutput::of and checks the text put out, the progress
 * and error texts and the status number derived from them. Each data row gives a target, its lines
 * and the expected results; the shared test body builds a ccv::Output with the output helper and
 * compares the fields one by one. A separate test covers outputs that carry no target, for which
 * no result comes back.
 */
#include "TestMain.h"
#include "payment/ccv/CcvDeviceOutput.h"
#include "payment/ccv/DeviceRequest.h"

#include <QTest>

namespace {

// Sets textLine even for an empty list, so a row without lines still differs from a default
// ccv::Output, where the field is never assigned.
ccv::Output output(const std::optional<QString>& target, const QStringList& lines) {
    ccv::Output out;
    out.outDeviceTarget = target;
    QList<ccv::TextLine> textLines;
    for (const QString& text : lines) {
        ccv::TextLine line;
        line.value = text;
        textLines.append(line);
    }
    out.textLine = textLines;
    return out;
}

// The row of 30 tildes ends both printer and journal texts, while the 33 equals signs stand only
// in the journal text. The expected strings depend on these exact lengths.
const QString tildes = QString(30, QLatin1Char('~'));
const QString equals = QString(33, QLatin1Char('='));

}  // namespace

// QTest keeps column values as meta types, so the optional types are declared here before
// addColumn and QFETCH use them. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<int>)

class CcvDeviceOutputTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deviceTextsGiveWhatTheCustomerSees_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("putOut");
        QTest::addColumn<std::optional<QString>>("progress");
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<std::optional<int>>("status");
        const std::optional<QString> none;
        const std::optional<int> noStatus;
        // Display lines are trimmed and each is closed by a newline. The last of several lines
        // becomes the progress text.
        QTest::newRow("display, three lines, waits for the card")
            << QStringLiteral("CashierDisplay") << QStringList{QStringLiteral("  BEDRAG 12,50  "), QStringLiteral("MAESTRO"), QStringLiteral("UW KAART AUB")}
            << QStringLiteral("BEDRAG 12,50\nMAESTRO\nUW KAART AUB\n") << std::optional<QString>(QStringLiteral("UW KAART AUB")) << none
            << std::optional<int>(1);
        QTest::newRow("display, one line: progress text unchanged")
            << QStringLiteral("CashierDisplay") << QStringList{QStringLiteral("IN BEHANDELING")} << QStringLiteral("IN BEHANDELING\n") << none << none
            << std::optional<int>(2);
        // The blank last line trims to nothing but still adds its newline, hence two at the end.
        // With no text to show, progress falls back to "Bezig", the second argument of
        // CcvDeviceOutput::of.
        QTest::newRow("display, empty last line: catalogue text")
            << QStringLiteral("CashierDisplay") << QStringList{QStringLiteral("BETALING GELUKT"), QStringLiteral("   ")}
            << QStringLiteral("BETALING GELUKT\n\n") << std::optional<QString>(QStringLiteral("Bezig")) << none << noStatus;
        QTest::newRow("display, read card wins over in progress")
            << QStringLiteral("CashierDisplay") << QStringList{QStringLiteral("IN PROGRESS"), QStringLiteral("READ CARD")}
            << QStringLiteral("IN PROGRESS\nREAD CARD\n") << std::optional<QString>(QStringLiteral("READ CARD")) << none << std::optional<int>(1);
        QTest::newRow("display, unknown card and status together")
            << QStringLiteral("CashierDisplay") << QStringList{QStringLiteral("UNKOWN CARD"), QStringLiteral("READ CARD")}
            << QStringLiteral("UNKOWN CARD\nREAD CARD\n") << std::optional<QString>(QStringLiteral("READ CARD"))
            << std::optional<QString>(QStringLiteral("UNKOWN CARD")) << std::optional<int>(1);
        // Unlike the display, the printer keeps the spaces around a line, yet the card text is
        // still recognised without them. After the lines come four newlines, the tildes and a last
        // newline.
        QTest::newRow("printer, unknown card reads as unusable")
            << QStringLiteral("Printer") << QStringList{QStringLiteral("KLANTTICKET"), QStringLiteral(" ONBEKENDE KAART ")}
            << QStringLiteral("KLANTTICKET\n ONBEKENDE KAART \n\n\n\n\n") + tildes + QStringLiteral("\n") << none
            << std::optional<QString>(QStringLiteral("ONBRUIKBARE KAART")) << noStatus;
        QTest::newRow("printer, unusable card")
            << QStringLiteral("Printer") << QStringList{QStringLiteral("ONBRUIKBARE KAART")}
            << QStringLiteral("ONBRUIKBARE KAART\n\n\n\n\n") + tildes + QStringLiteral("\n") << none
            << std::optional<QString>(QStringLiteral("ONBRUIKBARE KAART")) << noStatus;
        QTest::newRow("journal carries its separator")
            << QStringLiteral("JournalPrinter") << QStringList{QStringLiteral("HANDELAARSTICKET")}
            << QStringLiteral("HANDELAARSTICKET\n\n") + equals + QStringLiteral("\n\n\n\n") + tildes + QStringLiteral("\n") << none << none << noStatus;
        QTest::newRow("printer without lines") << QStringLiteral("Printer") << QStringList{} << QStringLiteral("\n\n\n\n") + tildes + QStringLiteral("\n")
                                               << none << none << noStatus;
        // A target that is present but not handled still gives a result, with empty text, and its
        // lines are not searched for card texts.
        QTest::newRow("other target puts out nothing")
            << QStringLiteral("E-Journal") << QStringList{QStringLiteral("UW KAART AUB"), QStringLiteral("ONBEKENDE KAART")} << QString() << none << none
            << noStatus;
        QTest::newRow("card texts are case-sensitive")
            << QStringLiteral("CashierDisplay") << QStringList{QStringLiteral("uw kaart aub")} << QStringLiteral("uw kaart aub\n") << none << none
            << noStatus;
    }
    void deviceTextsGiveWhatTheCustomerSees() {
        QFETCH(QString, target);
        QFETCH(QStringList, lines);
        QFETCH(QString, putOut);
        QFETCH(std::optional<QString>, progress);
        QFETCH(std::optional<QString>, error);
        QFETCH(std::optional<int>, status);
        const auto out = CcvDeviceOutput::of(output(target, lines), QStringLiteral("Bezig"));
        // Stops the row here if there is no result, since the comparisons below dereference it.
        QVERIFY(out);
        QCOMPARE(out->target, target);
        QCOMPARE(out->putOutText, putOut);
        QCOMPARE(out->progressText, progress);
        QCOMPARE(out->errorText, error);
        QCOMPARE(out->status, status);
    }

    void anOutputWithoutTargetPutsOutNothing() {
        QVERIFY(!CcvDeviceOutput::of(output(std::nullopt, {QStringLiteral("x")}), QString()));
        QVERIFY(!CcvDeviceOutput::of(ccv::Output{}, QString()));
    }
};

KIOSK_TEST(CcvDeviceOutputTest)
#include "tst_ccv_device_output.moc"
