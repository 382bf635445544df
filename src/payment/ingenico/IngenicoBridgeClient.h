#pragma once

#include "payment/ingenico/IngenicoPaymentService.h"
#include "util/JsonRead.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <memory>

struct ProductModel;
class TerminalSocket;

// The card bridge's client: every sale opens a new connection to the bridge (host and port
// are the settings "ingenico/host" and "ingenico/port"), writes the basket lines and the
// payment request, and turns the bridge's answers into the payment state: an answer holding
// "999*" is paid, one holding "666*" is not. Nothing is ever sent to stop a running sale.
class IngenicoBridgeClient : public IngenicoPaymentService {
public:
    IngenicoBridgeClient();
    ~IngenicoBridgeClient() override;

    QCoro::Task<void> startPayment() override;

    // A new connection to the bridge replaces (and ends) the previous sale's one.
    QCoro::Task<void> connect();
    QCoro::Task<void> _sendProducts(QList<ProductModel> lines, double total);
    QCoro::Task<void> _sendPayment(double total);
    // One received chunk: status 3 on "999*", else status 4 on "666*", else nothing.
    void handleAnswer(const QByteArray& chunk);

    QString host;
    quint16 port;
    std::chrono::milliseconds connectTimeout{60'000};
    std::chrono::milliseconds writeTimeout{10'000};

private:
    QCoro::Task<void> send(QByteArray frame);

    std::shared_ptr<TerminalSocket> m_socket;
};
