/*
 * Runs the client that MyHttpOverrides hands out against servers on the loopback address. The
 * overrides are installed once before the first test, and each test then starts its own server,
 * fetches from it through the one shared client and looks at both ends: the reply the client got
 * and the requests the server recorded. Some tests check the client's rules on certificates,
 * cookies and redirects, others the behaviour of LoopbackHttpServer itself.
 */
#include "LoopbackHttpServer.h"
#include "TestMain.h"
#include "core/MyHttpOverrides.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslKey>
#include <QSslServer>
#include <QTest>
#include <qcoro/qcoronetworkreply.h>

namespace {
// Blocks until the reply has finished or 20 seconds have passed, and hands it to the caller, who
// owns it. The wait runs an event loop, so a server living on this same thread can answer
// meanwhile. After a time-out the reply comes back unfinished, so the tests check its error or
// status themselves.
std::unique_ptr<QNetworkReply> fetch(const QUrl& url) {
    std::unique_ptr<QNetworkReply> reply(MyHttpOverrides::client().get(QNetworkRequest(url)));
    QCoro::waitFor(qCoro(reply.get()).waitForFinished(std::chrono::seconds(20)));
    return reply;
}
}  // namespace

class HttpClientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { MyHttpOverrides::install(); }

    void aSelfSignedCertificateIsRefused() {
        QFile certFile(QStringLiteral(KIOSK_TEST_FIXTURES "/selfsigned.crt"));
        QFile keyFile(QStringLiteral(KIOSK_TEST_FIXTURES "/selfsigned.key"));
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(certFile.readAll()));
        config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
        QSslServer server;
        server.setSslConfiguration(config);
        // Port 0 lets the system pick a free one, which serverPort() then gives for the address.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));

        auto reply = fetch(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(server.serverPort())));
        QCOMPARE(reply->error(), QNetworkReply::SslHandshakeFailedError);
    }

    void cookiesAreNotKeptAndRedirectsNotFollowed() {
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        // One answer carries both temptations, a place to go and a cookie to keep.
        HttpReply redirect = HttpReply::text("moved", 302);
        redirect.headers = {{"Location", server.url(QStringLiteral("/elsewhere")).toEncoded()}, {"Set-Cookie", "session=abc"}};
        server.script(QStringLiteral("/start"), redirect);

        auto first = fetch(server.url(QStringLiteral("/start")));
        QCOMPARE(first->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 302);
        QCOMPARE(server.requestsTo(QStringLiteral("/elsewhere")).size(), 0);

        // The same client asks again, since a cookie kept from the first answer would only show in
        // a later request. The count of 2 also proves that neither fetch went on to the redirect's
        // target.
        fetch(server.url(QStringLiteral("/start")));
        QCOMPARE(server.requests().size(), 2);
        QVERIFY(server.requests().last().header("cookie").isEmpty());
    }

    void theDoubleCanDropAndDelay() {
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        HttpReply dropped;
        dropped.drop = true;
        server.script(QStringLiteral("/drop"), dropped);
        auto reply = fetch(server.url(QStringLiteral("/drop")));
        // Which error a dropped connection gives is left open; it only must not pass for a
        // success.
        QVERIFY(reply->error() != QNetworkReply::NoError);

        HttpReply late = HttpReply::json("{}");
        // Far below the 20 seconds fetch waits, so the answer must still arrive whole.
        late.delayMs = 100;
        server.script(QStringLiteral("/late"), late);
        auto slow = fetch(server.url(QStringLiteral("/late")));
        QCOMPARE(slow->error(), QNetworkReply::NoError);
        QCOMPARE(slow->readAll(), QByteArray("{}"));
    }

    // Kept alive, the double answers as an HTTP/1.1 server does: one connection carries the
    // requests one after another; a body that ends with its connection still closes it.
    void aKeptAliveConnectionCarriesTheNextRequest_data() {
        QTest::addColumn<bool>("keepAlive");
        QTest::addColumn<bool>("withoutLength");
        QTest::addColumn<bool>("kept");
        QTest::newRow("kept alive") << true << false << true;
        QTest::newRow("closed after each answer") << false << false << false;
        QTest::newRow("a body that ends with the connection") << true << true << false;
    }
    void aKeptAliveConnectionCarriesTheNextRequest() {
        QFETCH(bool, keepAlive);
        QFETCH(bool, withoutLength);
        QFETCH(bool, kept);
        LoopbackHttpServer server;
        server.keepAlive = keepAlive;
        QVERIFY(server.listen());
        HttpReply answer = HttpReply::json(R"({"answer":42})");
        // Without a length the client can tell the end of the body only by the connection closing,
        // so this answer rules out reuse even with keepAlive set.
        answer.noContentLength = withoutLength;
        server.script(QStringLiteral("/a"), answer);
        // One after another, not at once: requests in parallel would open several connections even
        // to a server that keeps them alive.
        for (int i = 0; i < 3; ++i) {
            auto reply = fetch(server.url(QStringLiteral("/a")));
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            QCOMPARE(reply->readAll(), answer.body);
        }
        if (kept) {
            QCOMPARE(server.requests().size(), 3);
            QCOMPARE(server.connectionsAccepted(), 1);
        } else {
            // Every request on a connection of its own (the client may send one again on a new one).
            QVERIFY(server.requests().size() >= 3);
            QCOMPARE(server.connectionsAccepted(), int(server.requests().size()));
        }
    }
};

KIOSK_TEST(HttpClientTest)
#include "tst_http.moc"
