#include "DojoFixture.h"
#include "TestMain.h"
#include "core/MyHttpOverrides.h"
#include "payment/dojo/DojoPaymentService.h"
#include "payment/SaleOutcome.h"
#include "payment/dojo/DojoTerminalClient.h"
#include "util/AppError.h"
#include "util/WaitForTask.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <algorithm>
#include <qcoro/qcoronetworkreply.h>

namespace {

using Double = DojoTerminalServiceDouble;

// Runs a sale to its end; the failure's text, or none when it completed.
std::optional<QString> runSale(DojoTerminalClient& client, double amount, std::optional<bool>* result = nullptr) {
    try {
        const std::optional<bool> outcome = waitForTask(client.startPayment(amount));
        if (result) *result = outcome;
        return std::nullopt;
    } catch (const std::exception& e) {
        return AppError::textOf(e);
    }
}

std::unique_ptr<DojoTerminalClient> makeClient() {
    auto client = std::make_unique<DojoTerminalClient>(GVariables::settingProvider().paymentType());
    client->pollInterval = std::chrono::milliseconds(1);
    client->requestTimeOut = std::chrono::milliseconds(300);
    return client;
}

QStringList requestLines(const Double& service) {
    QStringList lines;
    for (const HttpRequest& r : service.requests()) lines.append(QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path);
    return lines;
}

}  // namespace

Q_DECLARE_METATYPE(Double::Route)
Q_DECLARE_METATYPE(Double::Fault)

// The Dojo terminal client against the loopback terminal service.
class DojoClientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_fixture = std::make_unique<DojoFixture>(); }
    void cleanup() {
        // The access key goes into the Authorization header only: never into a log event.
        const QString logged = m_fixture->everythingLogged();
        QVERIFY(!logged.contains(m_fixture->service.accessKey));
        QVERIFY(!logged.contains(QString::fromLatin1(m_fixture->service.expectedAuthorization().mid(6))));
        m_fixture.reset();
    }

    void aPaidSaleReportsEachStepAndLogsEveryReply() {
        DojoFixture& f = *m_fixture;
        auto client = makeClient();
        PaymentReports reports;
        std::optional<bool> result;
        QCOMPARE(runSale(*client, 12.5, &result), std::nullopt);
        QCOMPARE(result, std::optional<bool>(true));

        QCOMPARE(requestLines(f.service), (QStringList{"GET /pac/terminals/T-1", "POST /pac/terminals/T-1/transactions",
                                                       "GET /pac/terminals/T-1/transactions/req-1",
                                                       "GET /pac/terminals/T-1/transactions/req-1",
                                                       "GET /pac/terminals/T-1/transactions/req-1"}));
        QCOMPARE(f.service.requests().at(1).body,
                 QByteArray("{\"transactionType\":\"SALE\",\"amount\":1250,\"amountCashback\":0,\"currency\":\"GBP\",\"cardholderNotPresent\":false}"));
        for (const HttpRequest& r : f.service.requests()) {
            QCOMPARE(r.header("authorization"), f.service.expectedAuthorization());
            QCOMPARE(r.header("content-type"), QByteArray("application/connect.v2+json"));
            QCOMPARE(r.header("accept"), QByteArray("application/connect.v2+json"));
            QCOMPARE(r.header("software-house-id"), QByteArray("VelmoPOS"));
            QCOMPARE(r.header("installer-id"), QByteArray("1"));
        }
        QCOMPARE(f.service.refused, 0);

        // 2 once the poll starts, each notification as the in-progress text, then 3 once.
        QCOMPARE(reports.statuses(), (QList<int>{2, 3}));
        QStringList shown;
        for (const auto& r : reports.reports)
            if (shown.isEmpty() || shown.constLast() != r.inProgress) shown.append(r.inProgress);
        QCOMPARE(shown, (QStringList{"In Progress", "PRESENT_CARD", "PIN_ENTRY", "APPROVED"}));
        QCOMPARE(reports.reports.constFirst().message, QStringLiteral("In Progress"));
        QCOMPARE(reports.reports.constLast().message, QStringLiteral("SUCCESSFUL"));
        QCOMPARE(client->requestId(), std::optional<QString>(QStringLiteral("req-1")));

        QCOMPARE(f.stages(), (QStringList{"Dojo Check Status Response", "Dojo Start Payment Send", "Check Payment Status",
                                          "Check Payment Status", "Check Payment Status"}));
        QCOMPARE(f.log->events.at(0).request->value("status", ""), "AVAILABLE");  // the reply body
        QCOMPARE(f.service.terminals.value(QStringLiteral("T-1")).status, QStringLiteral("AVAILABLE"));
    }

    void theHeadersComeInTheServicesOrder() {
        auto client = makeClient();
        QList<QByteArray> names;
        for (const auto& [name, value] : client->getDefaultHeaders()) names.append(name);
        QCOMPARE(names, (QList<QByteArray>{"Content-Type", "Authorization", "Accept", "Software-House-Id", "Installer-Id"}));
        QCOMPARE(client->getDefaultHeaders().at(1).second, QByteArray("Basic ") + QByteArray("VelmoPOS:dojo-test-key").toBase64());
    }

    void amountAndCurrencyOfTheSale_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("currency");  // empty: no "Currency" in the custom data
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<QString>("sent");
        QTest::newRow("0.29") << 0.29 << "" << qint64(29) << "GBP";
        QTest::newRow("1.15") << 1.15 << "" << qint64(115) << "GBP";
        QTest::newRow("sum of tenths") << (0.1 + 0.2) << "EUR" << qint64(30) << "EUR";
        QTest::newRow("whole") << 24.0 << "EUR" << qint64(2400) << "EUR";
        QTest::newRow("half a minor unit rounds up") << 10.005 << "" << qint64(1001) << "GBP";
    }
    void amountAndCurrencyOfTheSale() {
        QFETCH(double, amount);
        QFETCH(QString, currency);
        QFETCH(qint64, minor);
        QFETCH(QString, sent);
        DojoFixture& f = *m_fixture;
        Json data = f.customData();
        if (!currency.isEmpty()) data["Currency"] = currency.toStdString();
        DojoFixture::select(data);
        auto client = makeClient();
        QCOMPARE(runSale(*client, amount), std::nullopt);
        QCOMPARE(f.service.sales.size(), 1);
        QCOMPARE(f.service.sales.constFirst().amount, minor);
        QCOMPARE(f.service.sales.constFirst().currency, sent);
    }

    void oneTrailingSlashOfTheAddressIsDropped_data() {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("firstPath");
        QTest::newRow("none") << "" << "/pac/terminals/T-1";
        QTest::newRow("one") << "/" << "/pac/terminals/T-1";
        // Only one goes; the HTTP client then writes the doubled slash of the path as one.
        QTest::newRow("two") << "//" << "/pac/terminals/T-1";
    }
    void oneTrailingSlashOfTheAddressIsDropped() {
        QFETCH(QString, suffix);
        QFETCH(QString, firstPath);
        DojoFixture& f = *m_fixture;
        Json data = f.customData();
        data["Address"] = (f.service.address() + suffix).toStdString();
        DojoFixture::select(data);
        auto client = makeClient();
        QCOMPARE(runSale(*client, 1.0), std::nullopt);
        QCOMPARE(f.service.requests().constFirst().path, firstPath);
        QCOMPARE(client->address(), f.service.address() + suffix.left(qMax(0, suffix.size() - 1)));
        QCOMPARE(DojoTerminalClient::checkBaseUrl(QStringLiteral("https://x") + suffix),
                 QStringLiteral("https://x") + suffix.left(qMax(0, suffix.size() - 1)));
    }

    void theTransactionsEnd_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("userMessage");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("paid");
        QTest::newRow("declined without a message") << "DECLINED" << "" << 4 << "DECLINED" << false;
        QTest::newRow("timed out") << "TIMED_OUT" << "" << 4 << "TIMED_OUT" << false;
        QTest::newRow("declined with a message") << "DECLINED" << "Card declined" << 4 << "Card declined" << false;
        QTest::newRow("unsuccessful") << "UNSUCCESSFUL" << "" << 4 << "UNSUCCESSFUL" << false;
        QTest::newRow("cancelled at the terminal") << "CANCELLED" << "Cancelled by customer" << 4 << "Cancelled by customer" << false;
        QTest::newRow("successful") << "SUCCESSFUL" << "Thank you" << 3 << "SUCCESSFUL" << true;
    }
    void theTransactionsEnd() {
        QFETCH(QString, result);
        QFETCH(QString, userMessage);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, paid);
        DojoFixture& f = *m_fixture;
        // An unknown result counts as still running.
        f.service.saleScript = {{{}, QStringLiteral("PROCESSING"), {}}, {{QStringLiteral("DONE")}, result, userMessage}};
        auto client = makeClient();
        std::optional<bool> outcome;
        QCOMPARE(runSale(*client, 3.0, &outcome), std::nullopt);
        QCOMPARE(outcome, std::optional<bool>(paid));
        QCOMPARE(f.service.sales.constFirst().polls, 2);
        QCOMPARE(GVariables::paymentProvider().status(), status);
        QCOMPARE(GVariables::paymentProvider().transactionStatus().message, std::optional<QString>(message));
    }

    void anEmptyNotificationListKeepsTheCatalogueText() {
        DojoFixture& f = *m_fixture;
        f.service.saleScript = {{{}, {}, {}}, {{}, QStringLiteral("SUCCESSFUL"), {}}};
        auto client = makeClient();
        PaymentReports reports;
        QCOMPARE(runSale(*client, 3.0), std::nullopt);
        for (const auto& r : reports.reports) QCOMPARE(r.inProgress, QStringLiteral("In Progress"));
    }

    void aSaleTheServiceRefusesEndsAtOnce_data() {
        QTest::addColumn<QString>("userMessage");
        QTest::newRow("busy") << "Terminal busy";
        QTest::newRow("an empty message counts too") << "";
    }
    void aSaleTheServiceRefusesEndsAtOnce() {
        QFETCH(QString, userMessage);
        DojoFixture& f = *m_fixture;
        f.service.refuseSalesWith = userMessage;
        auto client = makeClient();
        PaymentReports reports;
        QCOMPARE(runSale(*client, 5.0), std::optional<QString>(userMessage));
        QCOMPARE(reports.statuses(), QList<int>{4});
        QCOMPARE(GVariables::paymentProvider().transactionStatus().message, std::optional<QString>(userMessage));
        QCOMPARE(requestLines(f.service).size(), 2);  // no poll
        QCOMPARE(f.stages(), (QStringList{"Dojo Check Status Response", "Dojo Start Payment Send"}));
    }

    void aTerminalThatIsNotAvailableTakesNoSale_data() {
        QTest::addColumn<QString>("status");
        QTest::newRow("busy") << "BUSY";
        QTest::newRow("offline") << "OFFLINE";
        QTest::newRow("lower case") << "available";
    }
    void aTerminalThatIsNotAvailableTakesNoSale() {
        QFETCH(QString, status);
        DojoFixture& f = *m_fixture;
        f.service.terminals[QStringLiteral("T-1")].status = status;
        auto client = makeClient();
        QCOMPARE(runSale(*client, 5.0), std::optional<QString>(QStringLiteral("Dojo Terminal is not available")));
        QCOMPARE(requestLines(f.service), QStringList{"GET /pac/terminals/T-1"});
        // The dialog closes on an outcome: the failure is shown as one.
        QCOMPARE(GVariables::paymentProvider().status(), 4);
        QCOMPARE(GVariables::paymentProvider().transactionStatus().message,
                 std::optional<QString>(QStringLiteral("Dojo Terminal is not available")));
        QCOMPARE(f.stages(), (QStringList{"Dojo Check Status Response", "Dojo Start Payment Send Error"}));
    }

    // Each failure ends the sale with status 4. A poll that fails has the transaction
    // cancelled first (the service confirms it); a sale request whose answer is lost may have
    // created a transaction nobody can name, so that sale ends as not confirmed.
    void failuresOfTheServiceEndTheSaleAsFailed_data() {
        QTest::addColumn<Double::Route>("route");
        QTest::addColumn<Double::Fault>("fault");
        QTest::addColumn<QString>("failure");  // empty: only checked to be non-empty
        QTest::addColumn<QStringList>("failureStages");
        QTest::addColumn<bool>("unconfirmed");
        QTest::addColumn<bool>("cancelled");
        const QString serverError = QStringLiteral("{\"message\":\"Internal server error\"}");
        const QString start = QStringLiteral("Dojo Start Payment Send Error");
        const QString listen = QStringLiteral("Listen Payment Status Error");
        QTest::newRow("status: error") << Double::Route::Terminal << Double::Fault::Error << serverError << QStringList{start} << false << false;
        QTest::newRow("status: bad body") << Double::Route::Terminal << Double::Fault::BadBody << ""
                                          << QStringList{"Dojo Check Status Response Error", start} << false << false;
        QTest::newRow("status: dropped") << Double::Route::Terminal << Double::Fault::Drop << ""
                                         << QStringList{"Dojo Check Status Response Error", start} << false << false;
        QTest::newRow("status: stalled") << Double::Route::Terminal << Double::Fault::Stall << ""
                                         << QStringList{"Dojo Check Status Response Error", start} << false << false;
        QTest::newRow("sale: error has no request id") << Double::Route::Sale << Double::Fault::Error << "Request Id not found"
                                                       << QStringList{} << false << false;
        QTest::newRow("sale: bad body") << Double::Route::Sale << Double::Fault::BadBody << "" << QStringList{start} << true << false;
        QTest::newRow("sale: dropped") << Double::Route::Sale << Double::Fault::Drop << "" << QStringList{start} << true << false;
        QTest::newRow("sale: stalled") << Double::Route::Sale << Double::Fault::Stall << ""
                                       << QStringList{"Dojo Start Payment Send Error"} << true << false;
        QTest::newRow("poll: error") << Double::Route::Transaction << Double::Fault::Error << serverError << QStringList{listen, start}
                                     << false << true;
        QTest::newRow("poll: bad body") << Double::Route::Transaction << Double::Fault::BadBody << ""
                                        << QStringList{"Check Payment Status Error", listen, start} << false << true;
        QTest::newRow("poll: stalled") << Double::Route::Transaction << Double::Fault::Stall << ""
                                       << QStringList{"Check Payment Status Error", listen, start} << false << true;
    }
    void failuresOfTheServiceEndTheSaleAsFailed() {
        QFETCH(Double::Route, route);
        QFETCH(Double::Fault, fault);
        QFETCH(QString, failure);
        QFETCH(QStringList, failureStages);
        QFETCH(bool, unconfirmed);
        QFETCH(bool, cancelled);
        DojoFixture& f = *m_fixture;
        f.service.setFault(route, fault);
        auto client = makeClient();
        const std::optional<QString> text = runSale(*client, 5.0);
        QVERIFY(text);
        if (failure.isEmpty())
            QVERIFY(!text->isEmpty());
        else
            QCOMPARE(*text, failure);
        const TransactionStatus& state = GVariables::paymentProvider().transactionStatus();
        QCOMPARE(state.status, 4);
        QCOMPARE(state.outcomeUnknown, unconfirmed);
        QCOMPARE(state.message, unconfirmed ? std::optional<QString>(SaleOutcome::unconfirmedText(*text)) : text);
        QStringList errors;
        for (const LogModel& e : f.log->events)
            if (e.error) errors.append(e.stage);
        QCOMPARE(errors, failureStages);
        // A transaction that could not be followed is not left for the terminal to charge.
        const bool cancelSent = requestLines(f.service).constLast().startsWith(QLatin1String("DELETE"));
        QCOMPARE(cancelSent, cancelled);
        if (cancelled) QVERIFY(f.service.sales.constFirst().cancelRequested);
    }

    // The card was charged, but the answer of that poll was lost: the cancel finds the
    // transaction ended, so it is followed on, and its success counts as paid.
    void aSuccessWhosePollWasLostIsPaid() {
        DojoFixture& f = *m_fixture;
        f.service.saleScript = {{{QStringLiteral("APPROVED")}, QStringLiteral("SUCCESSFUL"), {}}};
        f.service.setFault(Double::Route::Transaction, Double::Fault::Stall, 500, 1);
        auto client = makeClient();
        std::optional<bool> outcome;
        QCOMPARE(runSale(*client, 5.0, &outcome), std::nullopt);
        QCOMPARE(outcome, std::optional<bool>(true));
        QCOMPARE(GVariables::paymentProvider().status(), 3);
        // The cancel was refused: the transaction had ended.
        QVERIFY2(f.stages().contains(QStringLiteral("Dojo Cancel")), qPrintable(f.stages().join(QLatin1Char('|'))));
        QVERIFY(!f.service.sales.constFirst().cancelRequested);
    }

    // A transaction that never ends is followed for the sale's bound, then cancelled.
    void thePollingHasABound() {
        DojoFixture& f = *m_fixture;
        f.service.saleScript = {{{QStringLiteral("PRESENT_CARD")}, {}, {}}};
        auto client = makeClient();
        client->pollInterval = std::chrono::milliseconds(10);
        client->saleTimeout = std::chrono::milliseconds(150);
        const std::optional<QString> text = runSale(*client, 5.0);
        QVERIFY(text && text->contains(QLatin1String("did not end within")));
        QCOMPARE(GVariables::paymentProvider().status(), 4);
        QVERIFY(f.service.sales.constFirst().cancelRequested);
    }

    // Neither the poll nor the cancel gets through: the transaction is followed a while longer,
    // then the sale ends as not confirmed, since the terminal may still take the card.
    void aServiceGoneMidSaleEndsItAsNotConfirmed() {
        DojoFixture& f = *m_fixture;
        f.service.saleScript = {{{QStringLiteral("PRESENT_CARD")}, {}, {}}};
        f.service.setFault(Double::Route::Transaction, Double::Fault::Error, 503);
        f.service.setFault(Double::Route::Cancel, Double::Fault::Error, 503);
        auto client = makeClient();
        client->pollInterval = std::chrono::milliseconds(20);
        // Long enough for many polls even where each refused one takes a busy machine a while.
        client->outcomeTimeout = std::chrono::milliseconds(2000);
        QVERIFY(runSale(*client, 5.0));
        const TransactionStatus& state = GVariables::paymentProvider().transactionStatus();
        QCOMPARE(state.status, 4);
        QVERIFY(state.outcomeUnknown);
        // It kept asking within the bound.
        QVERIFY(f.service.requestsTo(QStringLiteral("/pac/terminals/T-1/transactions/req-1")).size() > 3);
    }

    void aWrongAccessKeyIsRefusedByTheService() {
        DojoFixture& f = *m_fixture;
        Json data = f.customData();
        data["Token"] = "not-the-key";
        DojoFixture::select(data);
        auto client = makeClient();
        QCOMPARE(runSale(*client, 5.0), std::optional<QString>(QStringLiteral("{\"message\":\"Unauthorized\"}")));
        QCOMPARE(f.service.refused, 1);
        QVERIFY(f.service.sales.isEmpty());
        QVERIFY(!f.everythingLogged().contains(QStringLiteral("not-the-key")));
    }

    void theDoubleRefusesRequestsWithoutTheServicesHeaders_data() {
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<int>("status");
        QTest::newRow("authorization") << QByteArray("Authorization") << 401;
        QTest::newRow("software house") << QByteArray("Software-House-Id") << 403;
        QTest::newRow("installer") << QByteArray("Installer-Id") << 403;
        QTest::newRow("accept") << QByteArray("Accept") << 406;
        QTest::newRow("content type") << QByteArray("Content-Type") << 415;
        QTest::newRow("nothing") << QByteArray() << 200;
    }
    void theDoubleRefusesRequestsWithoutTheServicesHeaders() {
        QFETCH(QByteArray, left);
        QFETCH(int, status);
        DojoFixture& f = *m_fixture;
        auto client = makeClient();
        QNetworkRequest request(f.service.url(QStringLiteral("/pac/terminals/T-1")));
        for (const auto& [name, value] : client->getDefaultHeaders())
            if (name != left) request.setRawHeader(name, value);
        std::unique_ptr<QNetworkReply> reply(MyHttpOverrides::client().get(request));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    }

    void aCancelEndsTheRunningSaleThroughItsPoll() {
        DojoFixture& f = *m_fixture;
        f.service.saleScript = {{{QStringLiteral("PRESENT_CARD")}, {}, {}}};  // never ends by itself
        auto client = makeClient();
        client->pollInterval = std::chrono::milliseconds(20);
        auto sale = client->startPayment(8.0);
        QTRY_VERIFY(!f.service.sales.isEmpty() && f.service.sales.constFirst().polls >= 2);
        QCOMPARE(GVariables::paymentProvider().status(), 2);

        QCOMPARE(waitForTask(client->cancel()), std::optional<bool>(true));
        // A poll may still go out while the cancel waits for its answer, so the DELETE need not be
        // the last request; only such a poll may move the status.
        const QList<HttpRequest> toSale = f.service.requestsTo(QStringLiteral("/pac/terminals/T-1/transactions/req-1"));
        const auto cancelSent = std::find_if(toSale.cbegin(), toSale.cend(), [](const HttpRequest& r) { return r.method == "DELETE"; });
        QVERIFY(cancelSent != toSale.cend());
        if (std::next(cancelSent) == toSale.cend()) QCOMPARE(GVariables::paymentProvider().status(), 2);  // the cancel sets no status itself

        QCOMPARE(waitForTask(std::move(sale)), std::optional<bool>(false));
        QCOMPARE(GVariables::paymentProvider().status(), 4);
        QCOMPARE(GVariables::paymentProvider().transactionStatus().message, std::optional<QString>(QStringLiteral("CANCELLED")));
        QVERIFY(f.stages().contains(QStringLiteral("Dojo Cancel")));
    }

    void aCancelThatCannotBeSentIsLoggedAndReturned() {
        DojoFixture& f = *m_fixture;
        auto client = makeClient();
        // No sale yet: nothing to cancel, and no request.
        QVERIFY_THROWS_EXCEPTION(AppError, waitForTask(client->cancel()));
        QVERIFY(f.service.requests().isEmpty());
        QCOMPARE(f.stages(), QStringList{"Dojo Cancel Error"});

        // After the sale ended the service refuses it; the reply is logged.
        QCOMPARE(runSale(*client, 1.0), std::nullopt);
        f.log->events.clear();
        try {
            waitForTask(client->cancel());
            QFAIL("the refused cancel succeeded");
        } catch (const AppError& e) {
            QCOMPARE(e.text(), QStringLiteral("{\"message\":\"The transaction has already ended\"}"));
        }
        QCOMPARE(f.stages(), QStringList{"Dojo Cancel"});
        QCOMPARE(GVariables::paymentProvider().status(), 3);

        f.service.setFault(Double::Route::Cancel, Double::Fault::Drop);
        f.log->events.clear();
        QVERIFY_THROWS_EXCEPTION(AppError, waitForTask(client->cancel()));
        QCOMPARE(f.stages(), QStringList{"Dojo Cancel Error"});
    }

    void theTerminalIdIsReadAtEveryRequestAndSentAsOneSegment() {
        DojoFixture& f = *m_fixture;
        auto client = makeClient();
        const QString odd = QStringLiteral("a/b?c#d");
        f.service.addTerminal({.tid = odd});
        Json data = f.customData();
        data["TerminalID"] = odd.toStdString();
        data["Address"] = "http://127.0.0.1:1";  // read once, when the client was built
        DojoFixture::select(data);
        QCOMPARE(runSale(*client, 1.0), std::nullopt);
        QCOMPARE(f.service.sales.constFirst().tid, odd);
        QCOMPARE(f.service.requests().constFirst().target, QByteArray("/pac/terminals/a%2Fb%3Fc%23d"));
    }

    void aPaymentTypeWithoutItsSettingsBuildsNoClient_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");  // empty: the key is removed
        QTest::newRow("no address") << "Address" << "";
        QTest::newRow("no token") << "Token" << "";
        QTest::newRow("not http") << "Address" << "file:///etc";
        QTest::newRow("no host") << "Address" << "https://";
        QTest::newRow("not an address") << "Address" << "terminal service";
    }
    void aPaymentTypeWithoutItsSettingsBuildsNoClient() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        DojoFixture& f = *m_fixture;
        Json data = f.customData();
        if (value.isEmpty())
            data.erase(key.toStdString());
        else
            data[key.toStdString()] = value.toStdString();
        DojoFixture::select(data);
        QVERIFY_THROWS_EXCEPTION(AppError, DojoTerminalClient(GVariables::settingProvider().paymentType()));
        QVERIFY_THROWS_EXCEPTION(AppError, DojoTerminalClient(std::nullopt));
    }

    void theRegistryTriesAFailedCreationAgainAtTheNextRead() {
        DojoFixture& f = *m_fixture;
        Json data = f.customData();
        data.erase("Token");
        DojoFixture::select(data);
        QVERIFY_THROWS_EXCEPTION(AppError, GVariables::dojoPaymentService());
        QVERIFY(!GVariables::exists<DojoPaymentService>());

        DojoFixture::select(f.customData());
        DojoPaymentService& service = GVariables::dojoPaymentService();
        QCOMPARE(&GVariables::dojoPaymentService(), &service);
        static_cast<DojoTerminalClient&>(service).pollInterval = std::chrono::milliseconds(1);
        QCOMPARE(waitForTask(service.startPayment(2.5)), std::optional<bool>(true));
    }

    void aTerminalIdMissingFromThePaymentTypeSendsNothing() {
        DojoFixture& f = *m_fixture;
        auto client = makeClient();
        Json data = f.customData();
        data.erase("TerminalID");
        DojoFixture::select(data);
        QVERIFY(runSale(*client, 1.0));
        QVERIFY(f.service.requests().isEmpty());
        QCOMPARE(GVariables::paymentProvider().status(), 4);
    }

private:
    std::unique_ptr<DojoFixture> m_fixture;
};

KIOSK_TEST(DojoClientTest)
#include "tst_dojoclient.moc"
