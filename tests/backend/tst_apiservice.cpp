/*
 * ApiService is run against HTTP servers on the local machine, and each test looks at one or more
 * of three things: the answer or exception the caller gets, the request as the server received it,
 * and the events left in the log. A line runs through the cases between an answer the backend
 * rejects, which goes to the caller unlogged, and a failure of transport or decoding, which the
 * service logs under "Request" itself. Tables of rows carry most of the cases, and the fixture
 * gives each row a fresh registry, log and server.
 */
#include "BackendFixture.h"
#include "TestMain.h"
#include "backend/ApiService.h"
#include "backend/RequestTimeout.h"

#include <QNetworkReply>

// Lets a whole HttpReply travel through addColumn and QFETCH as a table column. It has to stand at
// global scope and ahead of the first use.
Q_DECLARE_METATYPE(HttpReply)

namespace {

// Host and port are set on the request itself, so it reaches the given server even though most
// tests give the service an empty base address. The request name matters too: it comes back in the
// text "Get Wp request failed".
RequestModel to(const LoopbackHttpServer& server, const QString& path) {
    RequestModel model;
    model.path = path;
    model.requestName = QStringLiteral("Get Wp");
    model.host = server.host();
    model.port = server.port();
    model.body = Json{{"a", 1}};
    return model;
}

// Sets the Content-Type header by hand, so a test can choose the character set it names.
HttpReply withType(const QByteArray& body, int status, const QByteArray& contentType) {
    HttpReply r;
    r.status = status;
    r.body = body;
    r.headers = {{"Content-Type", contentType}};
    return r;
}

}  // namespace

class ApiServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows spell out the order of the rule. A success of true wins over the status, so 500
    // with true is accepted; false loses even with 200. When success is null or absent the status
    // decides, so 200 passes and 404 with {"x":1} fails.
    void successRule_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("failureText");  // empty: the whole object is the failure
        QTest::newRow("200 plain object") << 200 << QByteArray(R"({"data":{"x":1}})") << true << QString();
        QTest::newRow("200 success true") << 200 << QByteArray(R"({"success":true})") << true << QString();
        QTest::newRow("500 success true") << 500 << QByteArray(R"({"success":true,"v":2})") << true << QString();
        QTest::newRow("200 success null") << 200 << QByteArray(R"({"success":null})") << true << QString();
        // An errors list alone doesn't make a 200 fail here.
        QTest::newRow("200 errors without success") << 200 << QByteArray(R"({"errors":[{"message":"m"}]})") << true << QString();
        QTest::newRow("200 success false with message") << 200 << QByteArray(R"({"success":false,"message":"x"})") << false << QString();
        QTest::newRow("400 error_description") << 400 << QByteArray(R"({"error":"invalid_grant","error_description":"Bad password"})")
                                               << false << QStringLiteral("Bad password");
        QTest::newRow("500 errors no message") << 500 << QByteArray(R"({"errors":[{"message":"m"}]})") << false << QString();
        // A failed answer gives a plain text in two rows: from error_description, or from message
        // when errors holds a list. With errors null, message isn't used and the whole object is
        // the failure.
        QTest::newRow("500 errors with message") << 500 << QByteArray(R"({"errors":[1],"message":"top"})") << false << QStringLiteral("top");
        QTest::newRow("500 null errors and message") << 500 << QByteArray(R"({"errors":null,"message":"top"})") << false << QString();
        QTest::newRow("404 plain object") << 404 << QByteArray(R"({"x":1})") << false << QString();
    }
    void successRule() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeds);
        QFETCH(QString, failureText);
        BackendFixture f;
        f.server.script(QStringLiteral("/rule"), HttpReply::json(body, status));
        // The braces matter: with QString() in their place this line would declare a function.
        ApiService api(QString{});
        // Both sides are parsed and written out again in the same way before they are compared, so
        // spacing in the row's text plays no part.
        const Json expected = Json::parse(body.constData());
        try {
            const Json answer = waitForTask(api.request(to(f.server, QStringLiteral("rule"))));
            // Reached only when request returned normally; a row that should fail must have thrown
            // before this.
            QVERIFY2(succeeds, "the answer should have been rejected");
            QCOMPARE(JsonRead::dump(answer), JsonRead::dump(expected));
        } catch (const AppError& e) {
            QVERIFY2(!succeeds, qPrintable(e.text()));
            if (failureText.isEmpty()) {
                // An empty failureText stands for a failure without a text of its own, and then
                // the exception must carry the complete answer.
                QVERIFY(e.body().has_value());
                QCOMPARE(JsonRead::dump(*e.body()), JsonRead::dump(expected));
            } else {
                QCOMPARE(e.text(), failureText);
            }
        }
        // A rejected answer is the caller's to log.
        QCOMPARE(f.log->events.size(), 0);
    }

    // In list mode the answer must be a list whose first element is an object. A 404 is a refusal
    // and isn't logged, even though its body would do; a 200 with the wrong shape is a decoding
    // failure and is logged once.
    void listMode_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");  // empty: succeeds
        QTest::addColumn<bool>("logged");
        QTest::newRow("200 first element") << 200 << QByteArray(R"([{"StartDate":"a"},{"x":2}])") << QString() << false;
        QTest::newRow("404 object") << 404 << QByteArray("[{}]") << QStringLiteral("Get Wp request failed") << false;
        QTest::newRow("200 empty list") << 200 << QByteArray("[]") << QStringLiteral("Index out of range: the answer list is empty") << true;
        QTest::newRow("200 first not object") << 200 << QByteArray("[1]") << QStringLiteral("The answer's first element is number, expected an object") << true;
        QTest::newRow("200 not a list") << 200 << QByteArray("{}") << QStringLiteral("Type error: the answer is object, expected a list") << true;
    }
    void listMode() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        QFETCH(bool, logged);
        BackendFixture f;
        f.server.script(QStringLiteral("/api/helper"), HttpReply::json(body, status));
        ApiService api(QString{});
        RequestModel model = to(f.server, QStringLiteral("api/helper"));
        model.listMode = true;
        // failureOf gives an empty text on success, so this one comparison serves the good row and
        // the bad ones alike.
        QCOMPARE(failureOf(api.request(model)), failure);
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Request")).size(), logged ? 1 : 0);
    }

    void bearerTokenOnlyWhenStored() {
        BackendFixture f;
        f.server.script(QStringLiteral("/t"), HttpReply::json("{}"));
        ApiService api(QString{});
        RequestModel model = to(f.server, QStringLiteral("/t"));
        // Asking for the token is not enough: nothing is stored yet, so the request must go out
        // without an authorization header rather than with an empty one.
        model.useToken = true;
        waitForTask(api.request(model));
        const HttpRequest first = f.server.requests().last();
        QCOMPARE(first.header("content-type"), QByteArray("application/json"));
        QVERIFY(!first.headers.contains("authorization"));

        f.storeToken(QStringLiteral("abc"));
        waitForTask(api.request(model));
        QCOMPARE(f.server.requests().last().header("authorization"), QByteArray("Bearer abc"));

        // The token is still stored here, so a missing header now comes from the switch alone.
        model.useToken = false;
        waitForTask(api.request(model));
        QVERIFY(!f.server.requests().last().headers.contains("authorization"));
    }

    // Three requests go to one server. The first names its own host and port, the other two leave
    // them out and so fall back on the base address given to the service.
    void formAndJsonBodiesAndUrls() {
        BackendFixture f;
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        server.handler = [](const HttpRequest&) { return HttpReply::json("{}"); };
        ApiService api(server.url(QStringLiteral("/base/")).toString());
        // Lands on /Token and not on /base/Token: with a host of its own, the request ignores the
        // base path as well.
        RequestModel form = to(server, QStringLiteral("Token"));
        form.rawBody = true;
        // The value with a space, & and = shows the escaping: "a b&c=d" is sent as a%20b%26c%3Dd,
        // so it can't be taken for a further field. The number 5 is written as plain text, and the
        // fields keep the order given here.
        form.body = Json{{"grant_type", "password"}, {"username", "a b&c=d"}, {"n", 5}};
        // Must replace the default application/json, although the name is spelt with a small t.
        form.headers = RequestHeaders{{QStringLiteral("Content-type"), QStringLiteral("application/x-www-form-urlencoded")}};
        waitForTask(api.request(form));
        const HttpRequest sent = server.requests().last();
        QCOMPARE(sent.path, QStringLiteral("/Token"));
        QCOMPARE(sent.body, QByteArray("grant_type=password&username=a%20b%26c%3Dd&n=5"));
        QCOMPARE(sent.header("content-type"), QByteArray("application/x-www-form-urlencoded"));

        RequestModel json;
        json.path = QStringLiteral("kiosk");
        // z stands before a on purpose: the body must keep the order of insertion, not sort its
        // keys. The é goes out as UTF-8 and not as an escape.
        json.body = Json{{"z", 1}, {"a", "é"}};
        waitForTask(api.request(json));
        QCOMPARE(server.requests().last().path, QStringLiteral("/base/kiosk"));
        QCOMPARE(server.requests().last().body, QByteArray(R"({"z":1,"a":"é"})"));

        RequestModel get;
        get.method = RequestMethod::Get;
        get.path = QStringLiteral("manifest");
        get.query = QStringLiteral("v=1");
        waitForTask(api.request(get));
        QCOMPARE(server.requests().last().method, QByteArray("GET"));
        QCOMPARE(server.requests().last().query.queryItemValue(QStringLiteral("v")), QStringLiteral("1"));
    }

    void characterSets_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        // é is the two bytes c3 a9 in UTF-8 and the single byte e9 in Latin-1. All three rows must
        // give the same name, so the service has to follow the charset in the header and take
        // UTF-8 when none is named.
        QTest::newRow("no charset is UTF-8") << QByteArray("application/json") << QByteArray("{\"name\":\"Caf\xc3\xa9\"}");
        QTest::newRow("named UTF-8") << QByteArray("application/json; charset=utf-8") << QByteArray("{\"name\":\"Caf\xc3\xa9\"}");
        QTest::newRow("named Latin-1") << QByteArray("application/json; charset=ISO-8859-1") << QByteArray("{\"name\":\"Caf\xe9\"}");
    }
    void characterSets() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        BackendFixture f;
        f.server.script(QStringLiteral("/c"), withType(body, 200, contentType));
        ApiService api(QString{});
        const Json answer = waitForTask(api.request(to(f.server, QStringLiteral("c"))));
        // fromStdString reads UTF-8, so the text inside the Json must be UTF-8 whatever the server
        // sent.
        QCOMPARE(QString::fromStdString(answer["name"].get<std::string>()), QStringLiteral("Café"));
    }

    // Three of the rows do get an answer with status 200, but one that can't be read as a JSON
    // object; the dropped connection gives none at all.
    void transportAndDecodingFailuresAreLogged_data() {
        QTest::addColumn<HttpReply>("reply");
        QTest::addColumn<bool>("transport");  // also logged under "Choose Method"
        HttpReply dropped;
        dropped.drop = true;
        QTest::newRow("dropped") << dropped << true;
        QTest::newRow("not JSON") << HttpReply::text("<html>", 200) << false;
        QTest::newRow("empty body") << HttpReply::json("", 200) << false;
        QTest::newRow("JSON not an object") << HttpReply::json("[1]", 200) << false;
    }
    void transportAndDecodingFailuresAreLogged() {
        QFETCH(HttpReply, reply);
        QFETCH(bool, transport);
        BackendFixture f;
        f.server.script(QStringLiteral("/x"), reply);
        ApiService api(QString{});
        const QString failure = failureOf(api.request(to(f.server, QStringLiteral("x"))));
        QVERIFY(!failure.isEmpty());
        const auto requestEvents = f.log->eventsWithStage(QStringLiteral("Request"));
        QCOMPARE(requestEvents.size(), 1);
        // The logged text must be the very one the caller receives, so the two can be matched.
        QCOMPARE(requestEvents.first().error.value_or(QString()), failure);
        // A transport failure leaves two events, one under each stage; a decoding failure leaves
        // just the one under "Request".
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Choose Method")).size(), transport ? 1 : 0);
    }

    void aStalledPeerTimesOut() {
        BackendFixture f;
        HttpReply stall;
        stall.stall = true;
        f.server.script(QStringLiteral("/slow"), stall);
        ApiService api(QString{});
        // Applies to requests that bring no limit of their own, and is kept short because the
        // server never answers this path.
        api.defaultTimeOut = std::chrono::milliseconds(200);
        bool timedOut = false;
        try {
            waitForTask(api.request(to(f.server, QStringLiteral("slow"))));
        } catch (const RequestTimeout&) {
            timedOut = true;
        }
        QVERIFY(timedOut);
        // A time-out is logged like a dropped connection, under both stages.
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Choose Method")).size(), 1);
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Request")).size(), 1);
        // A time-out of the caller's own wins over the bound.
        api.defaultTimeOut = std::chrono::seconds(60);
        // The default bound is now 60 seconds and the call's own is 150 milliseconds. The peer
        // still stalls, so the time-out comes early only if the second one is used.
        QVERIFY(failureOf(api.request(to(f.server, QStringLiteral("slow")), std::chrono::milliseconds(150))).startsWith(QLatin1String("TimeoutException")));
    }
};

KIOSK_TEST(ApiServiceTest)
#include "tst_apiservice.moc"
