/*
 * AuthServices is tested from the caller's call to the token store and the log, against the
 * message-server double. A granted token must be stored, while a refused, broken or late grant
 * must leave the store as it was. Since these calls handle a password and tokens, the tests also
 * search the logged events for them. The remaining cases cover a reload from the stored connection
 * and the reading of the license email, which sends the stored token along.
 */
#include "BackendFixture.h"
#include "TestMain.h"
#include "backend/AuthServices.h"
#include "state/LanguageProvider.h"

namespace {

// Every text of an event, so a secret can be looked for wherever it might have landed.
QString wholeEvent(const LogModel& e) {
    // Missing parts count as empty. The bars keep neighbouring texts apart, so a search can't
    // match across the join of two fields.
    return e.stage + QLatin1Char('|') + e.description + QLatin1Char('|') + (e.request ? JsonRead::dump(*e.request) : QString()) +
           QLatin1Char('|') + e.response.value_or(QString()) + QLatin1Char('|') + e.error.value_or(QString());
}

}  // namespace

class AuthServicesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aGrantedTokenIsStoredAndNoSecretIsLogged() {
        BackendFixture f;
        AuthServices auth;
        // The password is the second argument and the user name the last; host and port stand
        // between them, port first.
        const TokenModel token = waitForTask(auth.getToken(QStringLiteral("KioskApp"), QStringLiteral("secret"), f.server.port(),
                                                          f.server.host(), QStringLiteral("kiosk")));
        QCOMPARE(f.server.issuedTokens.size(), 1);
        QCOMPARE(token.accessToken.value_or(QString()), f.server.issuedTokens.first());
        QCOMPARE(f.storedAccessToken().value_or(QString()), f.server.issuedTokens.first());

        const auto events = f.log->eventsWithStage(QStringLiteral("Get Token"));
        QCOMPARE(events.size(), 1);
        const LogModel& e = events.first();
        QVERIFY(e.request.has_value());
        QVERIFY(!e.request->contains("password"));
        QCOMPARE(JsonRead::text(*e.request, "username").value_or(QString()), QStringLiteral("kiosk"));
        // A missing response is read as an empty object. That would pass the next two checks, but
        // not the one for token_type after them.
        const Json answer = JsonRead::parse(e.response.value_or(QStringLiteral("{}")));
        QVERIFY(!answer.contains("access_token"));
        QVERIFY(!answer.contains("refresh_token"));
        QCOMPARE(JsonRead::text(answer, "token_type").value_or(QString()), QStringLiteral("bearer"));
        // Goes over every event and not just the "Get Token" one, as a secret might also be
        // written under another stage.
        for (const LogModel& any : f.log->events) {
            const QString all = wholeEvent(any);
            QVERIFY2(!all.contains(QLatin1String("secret")), qPrintable(all));
            // The hyphen counts: the field name token_type may stay in the logged answer and
            // doesn't match "token-".
            QVERIFY2(!all.contains(QLatin1String("token-")), qPrintable(all));
            QVERIFY2(!all.contains(QLatin1String("refresh-")), qPrintable(all));
        }
    }

    void anAnswerWithoutAccessTokenStoresNothing() {
        BackendFixture f;
        // Something must be in the store beforehand, or the test couldn't tell an untouched store
        // from one that was emptied.
        f.storeToken(QStringLiteral("earlier"));
        f.server.grantWithoutToken = true;
        AuthServices auth;
        const TokenModel token = waitForTask(auth.getToken(QStringLiteral("KioskApp"), QStringLiteral("secret"), f.server.port(),
                                                          f.server.host(), QStringLiteral("kiosk")));
        // Missing and empty are both taken as no token.
        QVERIFY(!token.accessToken || token.accessToken->isEmpty());
        // The token stored before stays as it was.
        QCOMPARE(f.storedAccessToken().value_or(QString()), QStringLiteral("earlier"));
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Get Token")).size(), 1);
    }

    void aRefusedOrFailedGrantStoresNothingAndLogsNoSecret_data() {
        QTest::addColumn<QString>("password");
        // The fault travels as an int and is cast back to the enum in the test.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("failure");
        // This password contains "secret", so the search of the log below finds it as well. No
        // fault is set: the refusal comes from the double's own check of the password.
        QTest::newRow("wrong password") << QStringLiteral("secret-wrong") << int(MessageServerDouble::Fault::None)
                                        << QStringLiteral("The user name or password is incorrect.");
        QTest::newRow("server error") << QStringLiteral("secret") << int(MessageServerDouble::Fault::Error)
                                      << QStringLiteral("The server was told to fail");
        // An empty failure means that the wording isn't fixed. The test then asks only that there
        // is some text.
        QTest::newRow("not JSON") << QStringLiteral("secret") << int(MessageServerDouble::Fault::NonJson) << QString();
        QTest::newRow("dropped") << QStringLiteral("secret") << int(MessageServerDouble::Fault::Drop) << QString();
    }
    void aRefusedOrFailedGrantStoresNothingAndLogsNoSecret() {
        QFETCH(QString, password);
        QFETCH(int, fault);
        QFETCH(QString, failure);
        BackendFixture f;
        f.server.setFault(QStringLiteral("/Token"), MessageServerDouble::Fault(fault));
        AuthServices auth;
        const QString text = failureOf(auth.getToken(QStringLiteral("KioskApp"), password, f.server.port(), f.server.host(),
                                                     QStringLiteral("kiosk")));
        QVERIFY(!text.isEmpty());
        if (!failure.isEmpty()) QCOMPARE(text, failure);
        QVERIFY(!f.storedAccessToken());
        const auto events = f.log->eventsWithStage(QStringLiteral("Get Token"));
        QCOMPARE(events.size(), 1);
        // A failed grant still leaves exactly one "Get Token" event, now with its error filled in.
        QVERIFY(events.first().error.has_value());
        for (const LogModel& any : f.log->events) QVERIFY2(!wholeEvent(any).contains(QLatin1String("secret")), qPrintable(wholeEvent(any)));
    }

    void aStalledGrantTimesOutWithTheCatalogueText() {
        BackendFixture f;
        f.server.setFault(QStringLiteral("/Token"), MessageServerDouble::Fault::Stall);
        AuthServices auth;
        auth.tokenTimeOut = std::chrono::milliseconds(200);
        // The text is asked for through a function, so a test can put its own in place. It appears
        // after the "TimeoutException: " prefix.
        auth.timedOutText = [] { return QStringLiteral("Too slow"); };
        QCOMPARE(failureOf(auth.getToken(QStringLiteral("KioskApp"), QStringLiteral("secret"), f.server.port(), f.server.host(),
                                         QStringLiteral("kiosk"))),
                 QStringLiteral("TimeoutException: Too slow"));
        QVERIFY(!f.storedAccessToken());
        // By default the text comes from the current language's catalogue.
        QCOMPARE(AuthServices().timedOutText(), GVariables::languageProvider().currentLanguage().timedOut);
    }

    void reloadUsesTheStoredConnection() {
        BackendFixture f;
        AuthServices auth;
        // With no connection stored, a reload ends quietly with no value and sends nothing, which
        // the empty request list confirms.
        QVERIFY(!waitForTask(auth.reloadToken()).has_value());
        QVERIFY(f.server.requests().isEmpty());

        f.storeLogin();
        const std::optional<TokenModel> token = waitForTask(auth.reloadToken());
        QVERIFY(token.has_value());
        // value(0) gives an empty string if no token was issued, where first() would need a filled
        // list.
        QCOMPARE(f.storedAccessToken().value_or(QString()), f.server.issuedTokens.value(0));
        // A reload has a stage of its own, so it can be told from a first grant in the log.
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Get Token Reload")).size(), 1);
    }

    void licenseEmail_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("value");  // null: the setting holds no value
        QTest::addColumn<QString>("failure");
        QTest::newRow("set") << true << QStringLiteral("owner@example.test") << QString();
        // A null QString stands for a setting that exists without a value. That is no failure: the
        // result is just an empty optional. Only a setting that isn't there at all fails.
        QTest::newRow("without value") << true << QString() << QString();
        QTest::newRow("unknown setting") << false << QString() << QStringLiteral("The answer holds no global setting \"UserName\"");
    }
    void licenseEmail() {
        QFETCH(bool, present);
        QFETCH(QString, value);
        QFETCH(QString, failure);
        BackendFixture f;
        // The same token goes into the double's list of issued ones and into the store, from which
        // the request must pick it up.
        f.server.issuedTokens.append(QStringLiteral("abc"));
        f.storeToken(QStringLiteral("abc"));
        f.server.globalSettings.clear();
        if (present) f.server.globalSettings.insert(QStringLiteral("UserName"), value);
        AuthServices auth;
        std::optional<QString> email;
        // failureOf drops a task's result, so this coroutine puts the email into a local first.
        // The lambda is a temporary that captures by reference; it lives to the end of the full
        // expression, and failureOf has run the task to its end by then.
        QCOMPARE(failureOf([&]() -> QCoro::Task<void> { email = co_await auth.getLicenseEmail(f.server.port(), f.server.host()); }()),
                 failure);
        if (failure.isEmpty()) {
            // isNull and not isEmpty, because an empty text would still be a value.
            QCOMPARE(email.has_value(), !value.isNull());
            if (email) QCOMPARE(*email, value);
        }
        QCOMPARE(f.server.requests().last().header("authorization"), QByteArray("Bearer abc"));
        const auto events = f.log->eventsWithStage(QStringLiteral("Get License Email"));
        QVERIFY(!events.isEmpty());
        // The last event carries an error exactly when the row expects a failure.
        QCOMPARE(events.last().error.has_value(), !failure.isEmpty());
    }

    // A server of its own answers with a list of errors. The exception must carry that list
    // itself, an array, and not the object around it, and logging it is left to the caller.
    void licenseEmailErrorsReachTheCallerUnlogged() {
        BackendFixture f;
        LoopbackHttpServer pos;
        QVERIFY(pos.listen());
        pos.handler = [](const HttpRequest&) { return HttpReply::json("{\"errors\":[{\"message\":\"No such field\"}]}"); };
        AuthServices auth;
        bool failed = false;
        try {
            waitForTask(auth.getLicenseEmail(pos.port(), pos.host()));
        } catch (const AppError& e) {
            failed = true;
            QVERIFY(e.body().has_value());
            QVERIFY(e.body()->is_array());
        }
        // Without the flag, a call that returned normally would skip the checks in the handler and
        // go unnoticed.
        QVERIFY(failed);
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Get License Email")).size(), 0);
    }
};

KIOSK_TEST(AuthServicesTest)
#include "tst_authservices.moc"
