/*
 * Checks the GraphQL text that Mutations and the queries build for the message server. One test
 * compares whole documents, character by character, with texts written out by hand. Another parses
 * documents with GraphqlDocumentReader and asks for the values that went in, which shows that
 * quoting and unquoting agree. The last two look at how a basket line's tags get their group names
 * and at the escapes for control characters. No server is contacted: the request is built,
 * documentOf() takes its text and the test reads it.
 */
#include "GraphqlDocumentReader.h"
#include "TestMain.h"
#include "backend/RequestConstants.h"
#include "models/ProductModel.h"
#include "models/TerminalModel.h"
#include "util/WaitForTask.h"

#include <QTest>

namespace {

// These values appear word for word in the expected texts below, such as user:"kiosk" and
// department:"Restaurant", so a change here has to be made there too.
TerminalModel terminal(const QString& text = QStringLiteral("Kiosk 1")) {
    return TerminalModel({.applicationName = QStringLiteral("KioskApp"),
                          .departmentName = QStringLiteral("Restaurant"),
                          .masterUser = QStringLiteral("7"),
                          .messageServer = QStringLiteral("127.0.0.1"),
                          .password = QStringLiteral("secret"),
                          .messagePort = 8080,
                          .terminalName = text,
                          .ticketType = QStringLiteral("Ticket"),
                          .userName = QStringLiteral("kiosk")});
}

// The defaults feed the written-out documents. The read-back test passes its own value for the
// four texts, while price 4.5 and the two quantities of 2 stay the same, so numbers can be checked
// beside difficult texts.
TicketLine burger(const QString& name = QStringLiteral("Burger"), const QString& portion = QStringLiteral("Large"),
                  const QString& tagName = QStringLiteral("Sauce"), const QString& tag = QStringLiteral("Mayo")) {
    TicketLine line;
    line.productName = name;
    line.price = 4.5;
    line.quantity = 2;
    line.portion = portion;
    line.orderTags.push_back({tagName, tag, 2});
    return line;
}

// get<std::string>() throws when the JSON value is not a string, so a number or null in an
// argument cannot pass as matching text.
QString text(const nlohmann::ordered_json& value) { return QString::fromStdString(value.get<std::string>()); }

}  // namespace

class MessageServerDocumentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every document the kiosk sends to the message server, written out for one fixed input.
    void everyDocumentsText_data() {
        // The order of the columns must match the order in which the row lambda streams its
        // values, because QTest fills them by position.
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("requestName");
        QTest::addColumn<QString>("expected");
        const RequestConstants c;
        const Mutations& m = c.mutations;
        const TerminalModel t = terminal();
        const QString id = QStringLiteral("t1");
        // The document is built here, while the table is being filled, so the test function itself
        // compares finished strings. The model's request name goes along because it is not part of
        // the document text.
        auto row = [](const char* name, const RequestModel& model, const char* expected) {
            QTest::newRow(name) << Mutations::documentOf(model) << model.requestName << QString::fromUtf8(expected);
        };
        row("probe", m.messageServerAdrressControl(t), "mutation {messageServerAdrressControl}");
        row("register terminal", m.registerTerminal(t),
            "mutation {registerTerminal(user:\"kiosk\", terminal:\"Kiosk 1\", ticketType:\"Ticket\", department:\"Restaurant\")}");
        row("create ticket", m.createTerminalTicket(id, t), "mutation {createTerminalTicket(terminalId:\"t1\"){id number uid}}");
        // A ticket without a terminal id is still sent with the argument: std::nullopt becomes the
        // quoted text "null", not GraphQL's bare null.
        row("create ticket without terminal id", m.createTerminalTicket(std::nullopt, t),
            "mutation {createTerminalTicket(terminalId:\"null\"){id number uid}}");
        // The three texts are placed by position: the first becomes KioskName, the second
        // PaymentType, the third DeliveryType. The Provider state comes from the builder and not
        // from an argument.
        row("update ticket", m.updateTerminalTicket(id, {QStringLiteral("Kiosk 1"), QStringLiteral("Card"), QStringLiteral("Take away")}, t),
            "mutation {updateTerminalTicket(terminalId:\"t1\", states:[{stateName:\"Provider\", state:\"Plomet\"}], "
            "tags:[{tagName:\"KioskName\", tag:\"Kiosk 1\"}, {tagName:\"PaymentType\", tag:\"Card\"}, "
            "{tagName:\"DeliveryType\", tag:\"Take away\"}])}");
        // The line's portion and tags are not sent when an order is added. They show up only in
        // the selection, as fields asked back from the server; the update below is what carries
        // them.
        row("add order", m.addOrderToTerminalTicket(burger(), id, t),
            "mutation {addOrderToTerminalTicket(terminalId:\"t1\", productName:\"Burger\", price:4.5, quantity:2)"
            "{number orders{uid quantity states{stateName state} portion tags{tag tagName price quantity}} "
            "totalAmount preTaxAmount remainingAmount}}");
        // The update needs both the ticket's id and the order's uid. The line goes in as a
        // TicketLine, which already holds its tag's group name "Sauce", so the request comes back
        // at once without a lookup.
        row("update order", m.updateOrderOfTerminalTicket(QStringLiteral("o1"), burger(), id, t),
            "mutation {updateOrderOfTerminalTicket(terminalId:\"t1\", orderUid:\"o1\", productName:\"Burger\", price:4.5, "
            "quantity:2, portion:\"Large\", orderTags:[{tagName: \"Sauce\", tag: \"Mayo\", quantity: 2}])"
            "{orders{uid quantity tags{tag tagName price quantity}} totalAmount remainingAmount}}");
        // The amount arrives as text and leaves as a bare number, so "12.50" turns into 12.5. The
        // payment type is written twice, as the name and as the description, and empty payment
        // data is still sent as "".
        row("pay ticket", m.payTerminalTicket(id, {QStringLiteral("Card"), QString(), QStringLiteral("12.50")}, t),
            "mutation {payTerminalTicket(terminalId:\"t1\", paymentTypeName:\"Card\", description:\"Card\", paymentData:\"\", "
            "executePaymentProcessors:true, amount:12.5){remainingAmount}}");
        // The amount stands outside quotes, so escaping cannot protect the document there. Text
        // that does not parse as a number, here "12,5)", is replaced by 0.0, and its bracket never
        // reaches the argument list.
        row("pay ticket with an amount that is no number", m.payTerminalTicket(id, {QStringLiteral("Cash"), QString(), QStringLiteral("12,5)")}, t),
            "mutation {payTerminalTicket(terminalId:\"t1\", paymentTypeName:\"Cash\", description:\"Cash\", paymentData:\"\", "
            "executePaymentProcessors:true, amount:0.0){remainingAmount}}");
        row("close ticket", m.closeTerminalTicket(id, t), "mutation {closeTerminalTicket(terminalId:\"t1\")}");
        row("ticket refresh", m.postTicketRefresh(t), "mutation {postTicketRefreshMessage(id:0)}");
        // Only the name is the caller's; the single portion "Normal" with price 1 is the same for
        // a new product of whatever name.
        row("create product", m.createProduct(QStringLiteral("Burger"), t),
            "mutation {addProduct(name:\"Burger\", portions:[{name:\"Normal\", price:1}]){id}}");
        row("clear cache", m.clearCache(t), "mutation {postResetCacheMessage(id:0)}");
        // Queries use the short form that starts with a brace, without a keyword. The alias
        // "product" sets the key under which the answer comes back.
        row("product check", c.queries.checkProductAvailable(QStringLiteral("Burger"), t), "{product:getProduct(name:\"Burger\"){id name}}");
        row("license e-mail", c.getLicenseEmailRequest(8080, QStringLiteral("127.0.0.1")), "{getGlobalSetting(name:\"UserName\"){value}}");
    }
    // The text is compared first, so a wrong document is reported as a difference between two
    // strings before the reader gets to parse it.
    void everyDocumentsText() {
        QFETCH(QString, document);
        QFETCH(QString, requestName);
        QFETCH(QString, expected);
        QCOMPARE(document, expected);
        QVERIFY(!requestName.isEmpty());
        // Each one is also a well-formed document.
        GraphqlDocumentReader::read(document);
    }

    // A value with quotes, backslashes or control characters stays inside its literal and
    // reads back unchanged.
    void valuesReadBackUnchanged_data() {
        // Each row is one value that the test then places in every text argument it checks.
        QTest::addColumn<QString>("value");
        QTest::newRow("quotes") << QStringLiteral("say \"hi\"");
        QTest::newRow("backslashes") << QStringLiteral("C:\\menu\\ \\\" end\\");
        // Written without escapes, this value would close its own literal and its argument list
        // and then add further fields to the mutation.
        QTest::newRow("breaking out") << QStringLiteral("\") {clearCache} x(a:\"");
        QTest::newRow("line breaks and tabs") << QStringLiteral("one\ntwo\r\nthree\tfour");
        // The zero character stands before the final "z", so the row fails if a step on the way
        // treats the text as zero-terminated and cuts it there.
        QTest::newRow("other control characters") << (QStringLiteral("a") + QChar(0x01) + QChar(0x1f) + QChar(0x08) + QChar(0x0c) + QChar(0x00) + QStringLiteral("z"));
        // Outside a literal, # starts a GraphQL comment and braces open a selection. Inside one
        // they are plain characters and need no escape.
        QTest::newRow("braces and comment marks") << QStringLiteral("{x} # not a comment // [y]");
        QTest::newRow("non-ASCII") << QStringLiteral("Café Größe 東京");
        QTest::newRow("empty") << QString();
    }
    void valuesReadBackUnchanged() {
        QFETCH(QString, value);
        const RequestConstants c;
        const Mutations& m = c.mutations;
        // The value goes into the text fields, but the server address and port keep ordinary
        // values, as they are not among the arguments read back.
        const TerminalModel t = TerminalModel({.applicationName = value,
                                               .departmentName = value,
                                               .masterUser = value,
                                               .messageServer = QStringLiteral("127.0.0.1"),
                                               .password = value,
                                               .messagePort = 8080,
                                               .terminalName = value,
                                               .ticketType = value,
                                               .userName = value});

        GraphqlCall call = GraphqlDocumentReader::read(Mutations::documentOf(m.registerTerminal(t)));
        QCOMPARE(call.field, QStringLiteral("registerTerminal"));
        for (const char* key : {"user", "terminal", "ticketType", "department"}) QCOMPARE(text(call.arguments[key]), value);

        // The one value serves as ticket id and as all three tags, so a single call covers four
        // places in the document.
        call = GraphqlDocumentReader::read(Mutations::documentOf(m.updateTerminalTicket(value, {value, value, value}, t)));
        QCOMPARE(text(call.arguments["terminalId"]), value);
        // The count is checked before the loop, because a loop over an empty list would pass
        // without comparing anything.
        QCOMPARE(call.arguments["tags"].size(), 3u);
        for (const auto& tag : call.arguments["tags"]) QCOMPARE(text(tag["tag"]), value);

        call = GraphqlDocumentReader::read(Mutations::documentOf(m.addOrderToTerminalTicket(burger(value), value, t)));
        QCOMPARE(text(call.arguments["productName"]), value);
        QCOMPARE(call.arguments["quantity"].get<qint64>(), 2);

        // All four texts of the line are replaced here, since the update, unlike the add, also
        // sends the portion and the order tag.
        call = GraphqlDocumentReader::read(Mutations::documentOf(m.updateOrderOfTerminalTicket(value, burger(value, value, value, value), value, t)));
        QCOMPARE(call.field, QStringLiteral("updateOrderOfTerminalTicket"));
        for (const char* key : {"terminalId", "orderUid", "productName", "portion"}) QCOMPARE(text(call.arguments[key]), value);
        QCOMPARE(call.arguments["orderTags"].size(), 1u);
        QCOMPARE(text(call.arguments["orderTags"][0]["tagName"]), value);
        QCOMPARE(text(call.arguments["orderTags"][0]["tag"]), value);
        QCOMPARE(call.arguments["orderTags"][0]["quantity"].get<qint64>(), 2);

        // The value is passed as the amount too, but amount is left out of the comparison: it is
        // written as a number, and text that is none becomes 0.0.
        call = GraphqlDocumentReader::read(Mutations::documentOf(m.payTerminalTicket(value, {value, value, value}, t)));
        for (const char* key : {"terminalId", "paymentTypeName", "description", "paymentData"}) QCOMPARE(text(call.arguments[key]), value);
        QCOMPARE(call.arguments["executePaymentProcessors"].get<bool>(), true);

        call = GraphqlDocumentReader::read(Mutations::documentOf(m.createProduct(value, t)));
        QCOMPARE(text(call.arguments["name"]), value);
        call = GraphqlDocumentReader::read(Mutations::documentOf(m.closeTerminalTicket(value, t)));
        QCOMPARE(text(call.arguments["terminalId"]), value);
        // The reader reports the alias apart from the field, so "product" is looked for in alias
        // and not in field.
        call = GraphqlDocumentReader::read(Mutations::documentOf(c.queries.checkProductAvailable(value, t)));
        QCOMPARE(call.alias, QStringLiteral("product"));
        QCOMPARE(text(call.arguments["name"]), value);
    }

    // A basket line's chosen order tags carry their group's point-of-sale name, asked for per
    // tag; an unknown group gives an empty name.
    void orderTagsTakeTheirGroupNames() {
        // currentPortionId 2 points at the portion whose id is 2, which is how "Large" gets into
        // the document.
        ProductModel line;
        line.velmoName = QStringLiteral("Burger");
        line.price = 4.5;
        line.quantity = 1;
        line.currentPortionId = 2;
        PortionModel portion;
        portion.id = 2;
        portion.velmoName = QStringLiteral("Large");
        line.portions.append(portion);
        Tags sauce;
        sauce.velmoName = QStringLiteral("Mayo");
        sauce.tagGroupId = 6;
        sauce.count = 2;
        // No name is known for group 99 in the lookup below, so this tag covers the empty group
        // name.
        Tags extra;
        extra.velmoName = QStringLiteral("Cheese");
        extra.tagGroupId = 99;
        extra.count = 1;
        line.selectedOrderTags = {sauce, extra};

        RequestConstants c;
        QList<std::optional<qint64>> asked;
        // This lambda is a coroutine, and its capture lives in the closure and not in the
        // coroutine's frame. The closure stored in c.mutations therefore has to outlive the
        // lookups, which it does because the task is waited for while c is in scope. The id is
        // taken by value, so the frame has its own copy.
        c.mutations.tagGroupName = [&asked](std::optional<qint64> id) -> QCoro::Task<std::optional<QString>> {
            asked.append(id);
            if (id == 6) co_return QStringLiteral("Sauces");
            co_return std::nullopt;
        };
        // With a ProductModel the builder returns a task, as it may have to wait for the group
        // names; the TicketLine form used above returns the request directly.
        const RequestModel model = waitForTask(c.mutations.updateOrderOfTerminalTicket(QStringLiteral("o1"), line, QStringLiteral("t1"), terminal()));
        // One question per tag, in the order of selectedOrderTags.
        QCOMPARE(asked, (QList<std::optional<qint64>>{6, 99}));
        const GraphqlCall call = GraphqlDocumentReader::read(Mutations::documentOf(model));
        QCOMPARE(text(call.arguments["portion"]), QStringLiteral("Large"));
        // The JSON type keeps keys in the order they were read, so comparing the dump also checks
        // the order of keys and tags. The tag of the unknown group is still sent, with tagName "".
        QCOMPARE(call.arguments["orderTags"].dump(),
                 std::string("[{\"tagName\":\"Sauces\",\"tag\":\"Mayo\",\"quantity\":2},{\"tagName\":\"\",\"tag\":\"Cheese\",\"quantity\":1}]"));
    }

    // Control characters are written as escapes, never raw, so the document stays one line.
    void controlCharactersAreEscapes() {
        const QString document = Mutations::documentOf(RequestConstants().mutations.createProduct(
            QStringLiteral("a\nb") + QChar(0x01) + QStringLiteral("\"\\"), terminal()));
        QCOMPARE(document, QStringLiteral("mutation {addProduct(name:\"a\\nb\\u0001\\\"\\\\\", portions:[{name:\"Normal\", price:1}]){id}}"));
    }
};

KIOSK_TEST(MessageServerDocumentsTest)
#include "tst_messageserverdocuments.moc"
