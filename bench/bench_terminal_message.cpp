// How long a terminal message takes to be read into its records, for a real one and for the
// largest a terminal may send (just under the message size limit): a hundred thousand distinct
// children, forty thousand text lines. Reading must grow with the size alone; convertOnly
// shows the XML step by itself, convertInNamespace the same step read by namespace.
// Run: scripts/bench (or build the target bench_terminal_message and run it).
#include "payment/ccv/CCVResponseModel.h"
#include "payment/ccv/CcvFrameReader.h"
#include "platform/XmlToJson.h"

#include <QTest>

namespace {

QByteArray deviceRequest(const QString& body) {
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DeviceRequest xmlns=\"http://www.nrf-arts.org/IXRetail/namespace\" "
                           "RequestType=\"Output\" WorkstationID=\"VelmoPOS\" RequestID=\"1.1\">") +
            body + QStringLiteral("</DeviceRequest>"))
        .toUtf8();
}

QByteArray receipt() {
    QString lines;
    for (int i = 0; i < 30; ++i) lines += QStringLiteral("<TextLine Width=\"24\">Regel %1 van het ticket</TextLine>").arg(i);
    return deviceRequest(QStringLiteral("<Output OutDeviceTarget=\"Printer\">%1</Output>").arg(lines));
}

QByteArray distinctChildren(int count) {
    QString children;
    for (int i = 0; i < count; ++i) children += QStringLiteral("<c%1/>").arg(i);
    return deviceRequest(QStringLiteral("<Output OutDeviceTarget=\"Printer\"/>") + children);
}

QByteArray textLines(int count) {
    QString lines;
    for (int i = 0; i < count; ++i) lines += QStringLiteral("<TextLine>%1</TextLine>").arg(i % 10);
    return deviceRequest(QStringLiteral("<Output OutDeviceTarget=\"Printer\">%1</Output>").arg(lines));
}

}  // namespace

class TerminalMessageBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readMessage_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("receipt of 30 lines") << receipt();
        QTest::newRow("10000 distinct children") << distinctChildren(10000);
        QTest::newRow("50000 distinct children") << distinctChildren(50000);
        QTest::newRow("100000 distinct children") << distinctChildren(100000);
        QTest::newRow("20000 text lines") << textLines(20000);
        QTest::newRow("40000 text lines") << textLines(40000);
    }
    void convertOnly_data() { readMessage_data(); }
    void convertOnly() {
        QFETCH(QByteArray, payload);
        const QString text = CCVResponseModel::decodePayload(payload);
        QBENCHMARK { XmlToJson::convert(text); }
    }
    // The same step as the terminal's messages take it: matched by namespace.
    void convertInNamespace_data() { readMessage_data(); }
    void convertInNamespace() {
        QFETCH(QByteArray, payload);
        const QString text = CCVResponseModel::decodePayload(payload);
        const QString opi = QStringLiteral("http://www.nrf-arts.org/IXRetail/namespace");
        QBENCHMARK { XmlToJson::convertInNamespace(text, opi); }
    }

    void readMessage() {
        QFETCH(QByteArray, payload);
        QVERIFY(payload.size() < CcvFrameReader::defaultMaxPayload);

        QBENCHMARK {
            const CCVResponseModel model = CCVResponseModel::fromPayload(payload);
            QVERIFY(model.deviceRequest);
        }
    }
};

QTEST_GUILESS_MAIN(TerminalMessageBenchmark)
#include "bench_terminal_message.moc"
