/*
 * Runs TerminalService's ticket step against the fixture's server double and compares the GraphQL
 * documents it sends, the logged stages, the screen stack and the print jobs. Each test builds a
 * TicketFixture, fills the basket or scripts an answer or fault, then waits for the step or for
 * its failure text. The helpers in the unnamed namespace build the expected documents, which are
 * compared as exact text. The expected course is register, create, tag the ticket, then look up,
 * add and update each line, pay if a card type was chosen, and close. Failing cases check how far
 * that course got and what was logged or printed.
 */
#include "TestMain.h"
#include "TicketFixture.h"
#include "payment/ccv/CCVCardServiceResponse.h"
#include "state/CurrentOrder.h"
#include "state/PaymentProvider.h"

using Json = nlohmann::ordered_json;

namespace {

// These documents are matched character for character, so a change of spacing, field order or
// quoting in the service must be repeated here.
const QString kRegister = QStringLiteral(
    "mutation {registerTerminal(user:\"kiosk\", terminal:\"Kiosk 1\", ticketType:\"Ticket\", department:\"Restaurant\")}");
const QString kCreate = QStringLiteral("mutation {createTerminalTicket(terminalId:\"terminal-1\"){id number uid}}");
// Only the payment tag varies. An empty argument gives tag:"", which is what the service sends
// when no payment type was chosen.
QString markTicket(const QString& paymentTag) {
    return QStringLiteral("mutation {updateTerminalTicket(terminalId:\"terminal-1\", states:[{stateName:\"Provider\", state:\"Plomet\"}], "
                          "tags:[{tagName:\"KioskName\", tag:\"Front Kiosk\"}, {tagName:\"PaymentType\", tag:\"%1\"}, "
                          "{tagName:\"DeliveryType\", tag:\"Dine In\"}])}")
        .arg(paymentTag);
}
QString lookUp(const QString& name) { return QStringLiteral("{product:getProduct(name:\"%1\"){id name}}").arg(name); }
// The price is passed as text because its written form is part of the check: "2.0" would not match
// a document saying 2 or 2.00. The first arg call fills %1 and %2 together, so the second one
// finds %3 as the lowest marker left.
QString addOrder(const QString& name, const QString& price, int quantity) {
    return QStringLiteral("mutation {addOrderToTerminalTicket(terminalId:\"terminal-1\", productName:\"%1\", price:%2, quantity:%3)"
                          "{number orders{uid quantity states{stateName state} portion tags{tag tagName price quantity}} "
                          "totalAmount preTaxAmount remainingAmount}}")
        .arg(name, price)
        .arg(quantity);
}
// The markers are filled in three rounds: %1 to %3, then %4, then %5 and %6. The portion stands
// inside quotes, so a line without one is expected as the text "null", while the tags go in bare
// and must already be a complete list such as [].
QString updateOrder(const QString& uid, const QString& name, const QString& price, int quantity, const QString& portion,
                    const QString& tags) {
    return QStringLiteral("mutation {updateOrderOfTerminalTicket(terminalId:\"terminal-1\", orderUid:\"%1\", productName:\"%2\", "
                          "price:%3, quantity:%4, portion:\"%5\", orderTags:%6){orders{uid quantity tags{tag tagName price quantity}} "
                          "totalAmount remainingAmount}}")
        .arg(uid, name, price)
        .arg(quantity)
        .arg(portion, tags);
}
const QString kClose = QStringLiteral("mutation {closeTerminalTicket(terminalId:\"terminal-1\")}");

// A send of the basket as the fixture filled it.
TicketSend sendFor(const TicketFixture& f) {
    TicketSend send;
    // The basket comes from the shared current order, so the tests add their lines and choose the
    // payment before calling this helper.
    send.order = currentOrder();
    send.terminal = f.login();
    return send;
}

}  // namespace

// The ticket step: a basket written into the point of sale as one terminal ticket.
class TicketStepTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aCashBasketAsksForTheReceiptFirstThenWritesClosesAndPrints() {
        TicketFixture f;
        f.choosePayment(PaymentTypeEnum::cash);
        f.askReceiptChoice(true);
        f.addLine(TicketFixture::burger(), 2);
        f.addLine(TicketFixture::cola(), 1);
        f.openLoading();
        TerminalService terminal;
        // Tests whose step can reach an order update set this pause to one millisecond; those that
        // must fail earlier leave the default.
        terminal.orderUpdatePause = std::chrono::milliseconds(1);
        // The step writes results such as ticketNumber back into this object, so it is a named
        // local that outlives the wait and can be read afterwards.
        TicketSend send = sendFor(f);

        QVERIFY(waitForTask(terminal.ticketStep(send)));

        // Comparing the whole list fixes the order as well as the content: three opening
        // documents, three for each of the two lines, and the close, ten in all. No pay document
        // appears for cash. The Burger line carries a portion and a sauce tag, while the Cola line
        // shows the forms for neither.
        QCOMPARE(f.server.documents,
                 (QStringList{kRegister, kCreate, markTicket(QStringLiteral("Pay at the counter")), lookUp(QStringLiteral("Burger")),
                              addOrder(QStringLiteral("Burger"), QStringLiteral("8.5"), 2),
                              updateOrder(QStringLiteral("order-uid-3"), QStringLiteral("Burger"), QStringLiteral("8.5"), 2,
                                          QStringLiteral("Large"), QStringLiteral("[{tagName: \"Sauces\", tag: \"Mayo\", quantity: 2}]")),
                              lookUp(QStringLiteral("Cola")), addOrder(QStringLiteral("Cola"), QStringLiteral("2.0"), 1),
                              updateOrder(QStringLiteral("order-uid-4"), QStringLiteral("Cola"), QStringLiteral("2.0"), 1,
                                          QStringLiteral("null"), QStringLiteral("[]")),
                              kClose}));
        // The receipt choice is made before the point of sale hears of the order; the loading
        // dialog stays; the receipt is printed after the close.
        QCOMPARE(f.events.first(), QStringLiteral("stack: MainScreen, FullScreenLoadingDialog, ReceiptSendDialog"));
        // The receipt dialog has to be gone, with the loading dialog still beneath it, before the
        // first document goes out.
        QCOMPARE(f.events.at(1), QStringLiteral("stack: MainScreen, FullScreenLoadingDialog"));
        QCOMPARE(f.events.at(2), QStringLiteral("document registerTerminal"));
        // Polls instead of comparing once, since the print job may arrive after the step's task
        // has finished.
        QTRY_COMPARE(f.events.last(), QStringLiteral("print job"));
        // Counting back from the end is only valid once the line above has seen the print job as
        // the last event.
        QCOMPARE(f.events.at(f.events.size() - 2), QStringLiteral("document closeTerminalTicket"));
        QCOMPARE(send.ticketNumber, std::optional<QString>(QStringLiteral("1002")));

        const MessageServerDouble::Terminal& pos = f.server.terminals.value(QStringLiteral("terminal-1"));
        QCOMPARE(pos.closedTickets.size(), 1);
        // The cash ticket is closed with nothing paid on it, which fits the "Pay at the counter"
        // tag.
        QVERIFY(pos.closedTickets.first().payments.isEmpty());
        QCOMPARE(pos.closedTickets.first().orders.size(), 2);
        QCOMPARE(pos.closedTickets.first().orders.first().portion, QStringLiteral("Large"));
        QVERIFY(f.printedJob(0).join(QLatin1Char('\n')).contains(QLatin1String("1002")));

        // A successful run logs one stage for each document, so these ten entries run parallel to
        // the ten documents above.
        QCOMPARE(f.flowStages(),
                 (QStringList{"Register Terminal", "Create Terminal Ticket", "Update Terminal Ticket", "Check Product Available",
                              "Add Order To Terminal Ticket Sync Basket", "Update Order Of Terminal Ticket Sync Basket",
                              "Check Product Available", "Add Order To Terminal Ticket Sync Basket",
                              "Update Order Of Terminal Ticket Sync Basket", "Close Terminal Ticket"}));
        // Each event carries the request's body and the answer's text.
        const LogModel registered = f.log->eventsWithStage(QStringLiteral("Register Terminal")).first();
        QCOMPARE(registered.request, std::optional<Json>(Json{{"query", kRegister.toStdString()}}));
        QCOMPARE(registered.response, std::optional<QString>(QStringLiteral("{\"data\":{\"registerTerminal\":\"terminal-1\"}}")));
    }

    // Follows a card sale whose answer travels in the send itself: the payment data and the amount
    // in the pay document both come from that answer.
    void aCcvBasketWaitsForTheKitchenAndPaysWithTheCardAnswer() {
        TicketFixture f;
        f.choosePayment(PaymentTypeEnum::ccv);
        f.askReceiptChoice(false);
        f.addLine(TicketFixture::cola(), 3);
        f.openLoading();
        TransactionStatus paid;
        paid.status = TransactionStatus::Paid;
        paid.message = QStringLiteral("Success");
        // Three colas at 2.0 make the 6.00 given here, so the card total agrees with the basket.
        paid.ccvResponse = std::make_shared<CCVCardServiceResponse>(CCVCardServiceResponse::fromJson(Json{
            {"WorkstationID", "Kiosk"},
            {"RequestID", "17"},
            {"RequestType", "CardPayment"},
            {"OverallResult", "Success"},
            {"Tender", {{"TotalAmount", {{"Currency", "EUR"}, {"$t", "6.00"}}}}}}));
        // The card answer the sale ended with, not what the payment state holds by now.
        TransactionStatus late;
        // No card response is set on this later status, so a step that read the shared payment
        // state would not produce the payment data expected below.
        late.status = TransactionStatus::Failed;
        GVariables::paymentProvider().setTransactionStatus(late);
        TerminalService terminal;
        terminal.orderUpdatePause = std::chrono::milliseconds(1);
        TicketSend send = sendFor(f);
        send.card = paid.ccvResponse->cardData();

        QVERIFY(waitForTask(terminal.ticketStep(send)));

        // The loading dialog gives way to the waiting-for-the-kitchen dialog before the
        // terminal is registered; it stays for the send's caller to close.
        QCOMPARE(f.events.mid(0, 3), (QStringList{QStringLiteral("stack: MainScreen"),
                                                  QStringLiteral("stack: MainScreen, AfterPaymentDialog"),
                                                  QStringLiteral("document registerTerminal")}));
        // The two levels are the main screen and the waiting dialog, which the step must leave
        // open.
        QCOMPARE(GVariables::navigator().depth(), 2);
        const QStringList pays = f.documentsWith(QStringLiteral("payTerminalTicket"));
        QCOMPARE(pays.size(), 1);
        // The payment data is the card answer written with bare keys and values, not as JSON, and
        // the absent xmlns shows up as null. Only the start and the end of the document are
        // checked, which leaves the layout inside Tender open.
        QVERIFY2(pays.first().contains(QLatin1String("paymentTypeName:\"CCV\", description:\"CCV\", paymentData:\"{WorkstationID: Kiosk, "
                                                     "RequestID: 17, RequestType: CardPayment, OverallResult: Success, xmlns: null, Tender: {")),
                 qPrintable(pays.first()));
        // The text "6.00" from the card answer becomes amount 6.0. Sales without card data send
        // 0.0 whatever the basket costs, as the table of the next test shows.
        QVERIFY2(pays.first().endsWith(QLatin1String("executePaymentProcessors:true, amount:6.0){remainingAmount}}")), qPrintable(pays.first()));
        QCOMPARE(f.server.documents.last(), kClose);
    }

    // Qt Test calls the function ending in _data first and then runs the test of the same name
    // once for each row.
    void otherCardSalesPayWithoutCardDataAndCashOrNoPaymentTypePaysNothing_data() {
        // An int column leaves room for -1, which is not a payment type and is turned into an
        // empty optional in the test.
        QTest::addColumn<int>("kind");  // -1: none selected
        QTest::addColumn<QString>("pay");
        // The marker %1 occurs twice, and a single arg call fills both, so the type name and the
        // description are the same. With no card data the payment data is empty and the amount is
        // 0.0.
        const QString card = QStringLiteral(
            "mutation {payTerminalTicket(terminalId:\"terminal-1\", paymentTypeName:\"%1\", description:\"%1\", paymentData:\"\", "
            "executePaymentProcessors:true, amount:0.0){remainingAmount}}");
        QTest::newRow("dojo") << int(PaymentTypeEnum::dojo) << card.arg(QStringLiteral("Dojo"));
        QTest::newRow("worldline") << int(PaymentTypeEnum::worldlineTim) << card.arg(QStringLiteral("Worldline"));
        QTest::newRow("ingenico") << int(PaymentTypeEnum::ingenico) << card.arg(QStringLiteral("Ingenico"));
        // An empty expected document means that no pay document may be sent at all.
        QTest::newRow("cash") << int(PaymentTypeEnum::cash) << QString();
        QTest::newRow("none selected") << -1 << QString();
    }
    void otherCardSalesPayWithoutCardDataAndCashOrNoPaymentTypePaysNothing() {
        QFETCH(int, kind);
        QFETCH(QString, pay);
        TicketFixture f;
        f.choosePayment(kind < 0 ? std::nullopt : std::optional<PaymentTypeEnum>(PaymentTypeEnum(kind)));
        f.addLine(TicketFixture::cola(), 1);
        f.openLoading();
        TerminalService terminal;
        terminal.orderUpdatePause = std::chrono::milliseconds(1);
        TicketSend send = sendFor(f);

        QVERIFY(waitForTask(terminal.ticketStep(send)));

        // Comparing complete lists also catches a second payment, not just a missing or wrong one.
        QCOMPARE(f.documentsWith(QStringLiteral("payTerminalTicket")), pay.isEmpty() ? QStringList() : QStringList{pay});
        // Index 2 is the tagging document, after register and create. Without a payment type the
        // tag is still sent, with an empty value.
        if (kind < 0) QVERIFY(f.server.documents.at(2).contains(QLatin1String("{tagName:\"PaymentType\", tag:\"\"}")));
        // Only a CCV sale swaps the loading dialog.
        QCOMPARE(GVariables::navigator().depth(), 2);
        QCOMPARE(f.server.documents.last(), kClose);
    }

    // Takes a product off the server so that the look-up is refused and the step has to create it
    // before ordering.
    void anUnknownProductIsCreatedAndTheCacheResetBeforeItsOrder() {
        TicketFixture f;
        f.server.products.remove(QStringLiteral("Cola"));
        f.addLine(TicketFixture::cola(), 1);
        f.openLoading();
        TerminalService terminal;
        terminal.orderUpdatePause = std::chrono::milliseconds(1);
        TicketSend send = sendFor(f);

        QVERIFY(waitForTask(terminal.ticketStep(send)));

        // Skips the three opening documents and takes the next four. The product is created with a
        // portion "Normal" at price 1; the real price, 2.0, is only sent with the order. The reset
        // stands between the two, so the order follows a refreshed cache.
        QCOMPARE(f.server.documents.mid(3, 4),
                 (QStringList{lookUp(QStringLiteral("Cola")),
                              QStringLiteral("mutation {addProduct(name:\"Cola\", portions:[{name:\"Normal\", price:1}]){id}}"),
                              QStringLiteral("mutation {postResetCacheMessage(id:0)}"), addOrder(QStringLiteral("Cola"), QStringLiteral("2.0"), 1)}));
        QCOMPARE(f.server.cacheResets, 1);
        // The look-up's refusal is the answer "not found", not a failure of its own.
        QVERIFY(f.log->eventsWithStage(QStringLiteral("Check Product Available")).isEmpty());
        // Although the look-up logs nothing here, the create and the reset each leave one event of
        // their own.
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Create Product")).size(), 1);
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Clear Cache")).size(), 1);
    }

    void aProductThatCannotBeFoundOrCreatedFailsTheStep_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("stages");
        const Json refused{{"errors", Json::array({Json{{"message", "Database is locked"}}})}};
        // A failing HTTP status is logged twice, once by the request and once by the enclosing
        // check. The rows answering 200 with an errors list show only the enclosing stage as a
        // failure.
        QTest::newRow("look-up fails") << QStringLiteral("getProduct") << 500 << QStringLiteral("Database is locked")
                                       << QStringList{"Check Product Available", "Check And Create Product"};
        // Only the refusal for an unknown product counts as "not found". Another error message in
        // the same kind of answer ends the check without trying to create anything.
        QTest::newRow("look-up answers errors") << QStringLiteral("getProduct") << 200 << QStringLiteral("Database is locked")
                                                << QStringList{"Check And Create Product"};
        QTest::newRow("create refused") << QStringLiteral("addProduct") << 200 << QStringLiteral("Database is locked")
                                        << QStringList{"Check And Create Product"};
        QTest::newRow("create fails") << QStringLiteral("addProduct") << 500 << QStringLiteral("Database is locked")
                                      << QStringList{"Create Product And Clear Cache", "Check And Create Product"};
        // The create went through here and is logged as a success, so "Create Product" comes
        // before the enclosing failure.
        QTest::newRow("cache reset refused") << QStringLiteral("postResetCacheMessage") << 200 << QStringLiteral("Database is locked")
                                             << QStringList{"Create Product", "Check And Create Product"};
    }
    void aProductThatCannotBeFoundOrCreatedFailsTheStep() {
        QFETCH(QString, field);
        QFETCH(int, status);
        QFETCH(QString, failure);
        QFETCH(QStringList, stages);
        TicketFixture f;
        f.server.products.remove(QStringLiteral("Cola"));
        // This answer stays in place for later requests too, which the test needs because it
        // provokes the same failure twice.
        f.server.setFieldAnswer(field, Json{{"errors", Json::array({Json{{"message", "Database is locked"}}})}}, status);
        f.addLine(TicketFixture::cola(), 1);
        TerminalService terminal;
        TicketSend send = sendFor(f);

        QCOMPARE(shownFailureOf(terminal.checkAndCreateProduct(QStringLiteral("Cola"), f.login())), failure);
        // The stages must be read before the full step runs, as that run adds events of its own to
        // the same log.
        QCOMPARE(f.flowStages(), stages);
        // In the cache reset row the create was accepted before the failure. Removing the product
        // again makes the second run start from an unknown product too, instead of finding it and
        // going on to the order.
        f.server.products.remove(QStringLiteral("Cola"));
        QVERIFY(failureOf(terminal.ticketStep(send)).contains(QLatin1String("Database is locked")));
        QVERIFY(f.documentsWith(QStringLiteral("addOrderToTerminalTicket")).isEmpty());
        QVERIFY(f.documentsWith(QStringLiteral("closeTerminalTicket")).isEmpty());
    }

    void aRegistrationWithoutTerminalIdStillSendsTheCreateThenFails() {
        TicketFixture f;
        // The registration succeeds as a request but names no terminal. This is not treated as a
        // failure at that point.
        f.server.setFieldAnswer(QStringLiteral("registerTerminal"), Json{{"data", Json{{"registerTerminal", nullptr}}}});
        f.addLine(TicketFixture::cola(), 1);
        TerminalService terminal;
        TicketSend send = sendFor(f);

        QCOMPARE(failureOf(terminal.ticketStep(send)), QStringLiteral("Create Terminal Error"));
        // The missing id is written into the document as the text "null". The list ends there, so
        // neither the tagging nor any product request follows.
        QCOMPARE(f.server.documents, (QStringList{kRegister, QStringLiteral("mutation {createTerminalTicket(terminalId:\"null\"){id number uid}}")}));
    }

    void aFailedRegistrationIsLoggedWithTheCreateDocumentWithoutId() {
        TicketFixture f;
        // Here the registration request itself fails, unlike the previous test where it was
        // answered with a null id.
        f.server.setFieldFault(QStringLiteral("registerTerminal"), MessageServerDouble::Fault::Error);
        TerminalService terminal;

        QVERIFY(!failureOf(terminal._createTerminalTicket(f.login())).isEmpty());

        // One failure gives two events: the first from the registration, the second from the
        // enclosing creation of the ticket.
        QCOMPARE(f.flowStages(), (QStringList{"Register Terminal Error", "Create Terminal Ticket Error"}));
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Create Terminal Ticket Error")).first().request,
                 std::optional<Json>(Json{{"query", "mutation {createTerminalTicket(terminalId:\"null\"){id number uid}}"}}));
        // The create document appears in the log only; the server never received it.
        QCOMPARE(f.server.documents, QStringList{kRegister});
    }

    void anAddOrderAnswerWithoutDataSkipsTheUpdateAndTheNumberComesFromALaterLine() {
        TicketFixture f;
        f.server.products.insert(QStringLiteral("Water"), QStringLiteral("13"));
        // A queued answer is used up by one request. Cola's order gets the empty data, and Water's
        // order gets the server's normal answer.
        f.server.queueFieldAnswer(QStringLiteral("addOrderToTerminalTicket"), Json{{"data", nullptr}});
        f.addLine(TicketFixture::cola(), 1);
        ProductModel water = TicketFixture::cola();
        water.id = 3;
        // This name goes into the documents and must match the product inserted on the server
        // above, or the look-up would lead to a create.
        water.velmoName = QStringLiteral("Water");
        f.addLine(water, 1);
        TerminalService terminal;
        terminal.orderUpdatePause = std::chrono::milliseconds(1);
        TicketSend send = sendFor(f);

        QVERIFY(waitForTask(terminal.ticketStep(send)));

        const QStringList updates = f.documentsWith(QStringLiteral("updateOrderOfTerminalTicket"));
        // Cola's answer held no order and so no uid to update, which leaves Water's update as the
        // only one. An answer with null data and no errors does not stop the step.
        QCOMPARE(updates.size(), 1);
        QVERIFY(updates.first().contains(QLatin1String("productName:\"Water\"")));
        // The number can only come from Water's answer, so a line without one must not end the
        // search for it.
        QCOMPARE(send.ticketNumber, std::optional<QString>(QStringLiteral("1002")));
    }

    void anAddOrderAnswerWithAnEmptyOrderListFailsTheStep() {
        TicketFixture f;
        // In contrast to null data, this answer is present and even has a number, but its order
        // list is empty. The step needs an order from that list for the update and fails when
        // there is none.
        f.server.setFieldAnswer(QStringLiteral("addOrderToTerminalTicket"),
                                Json{{"data", Json{{"addOrderToTerminalTicket", Json{{"number", "9"}, {"orders", Json::array()}}}}}});
        f.addLine(TicketFixture::cola(), 1);
        TerminalService terminal;
        TicketSend send = sendFor(f);

        QCOMPARE(failureOf(terminal.ticketStep(send)), QStringLiteral("Bad state: No element"));
        QVERIFY(f.documentsWith(QStringLiteral("closeTerminalTicket")).isEmpty());
    }

    // An order the point of sale refused is not on the ticket: the step fails instead of
    // closing a ticket without it.
    void aRefusedOrderOrOrderUpdateFailsTheStep_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("errorStage");
        QTest::newRow("add order") << QStringLiteral("addOrderToTerminalTicket") << QStringLiteral("Add Order To Terminal Ticket Sync Basket Error");
        QTest::newRow("update order") << QStringLiteral("updateOrderOfTerminalTicket")
                                      << QStringLiteral("Update Order Of Terminal Ticket Sync Basket Error");
    }
    void aRefusedOrderOrOrderUpdateFailsTheStep() {
        QFETCH(QString, field);
        QFETCH(QString, errorStage);
        TicketFixture f;
        // Both parts of a refusal are given: the errors list and a null value for the field. The
        // errors decide the outcome, since null data alone would merely skip the update.
        f.server.setFieldAnswer(field, Json{{"errors", Json::array({Json{{"message", "Order refused"},
                                                                         {"innerException", {{"Message", "Menu item is locked"}}}}})},
                                            {"data", Json{{field.toStdString(), nullptr}}}});
        f.addLine(TicketFixture::cola(), 1);
        TerminalService terminal;
        terminal.orderUpdatePause = std::chrono::milliseconds(1);
        TicketSend send = sendFor(f);

        // The shown text is the message of the inner exception, not the outer "Order refused".
        QCOMPARE(shownFailureOf(terminal.ticketStep(send)), QStringLiteral("Menu item is locked"));
        QCOMPARE(f.log->eventsWithStage(errorStage).size(), 1);
        QVERIFY(f.documentsWith(QStringLiteral("closeTerminalTicket")).isEmpty());
    }

    void aLineWithoutPointOfSaleNameFailsBeforeItsLookUp() {
        TicketFixture f;
        ProductModel nameless = TicketFixture::cola();
        // Without this name there is nothing to look up, so the failure arises in the step itself
        // and no product request is sent.
        nameless.velmoName.reset();
        f.addLine(nameless, 1);
        TerminalService terminal;
        TicketSend send = sendFor(f);

        QCOMPARE(failureOf(terminal.ticketStep(send)), QStringLiteral("Product Not Found"));
        QVERIFY(f.documentsWith(QStringLiteral("getProduct")).isEmpty());
    }

    void aRefusedCloseLeavesTheTicketPrintsTheErrorReceiptAndNamesTheTicket_data() {
        QTest::addColumn<bool>("withLine");
        QTest::addColumn<QString>("number");
        QTest::newRow("ticket number known") << true << QStringLiteral("1002");
        // The ticket number is learned from the answers to added orders. A basket without lines
        // never gets one, and three asterisks take its place in the message and on the receipt.
        QTest::newRow("no ticket number") << false << QStringLiteral("***");
    }
    void aRefusedCloseLeavesTheTicketPrintsTheErrorReceiptAndNamesTheTicket() {
        QFETCH(bool, withLine);
        QFETCH(QString, number);
        TicketFixture f;
        // The device record asks for receipts, so an order receipt would be printed as a second
        // job if the step went on as after a successful close.
        f.storeDevice(true);
        f.server.setFieldAnswer(QStringLiteral("closeTerminalTicket"), Json{{"errors", Json::array({Json{{"message", "Ticket is locked"}}})}});
        if (withLine) f.addLine(TicketFixture::cola(), 1);
        TerminalService terminal;
        terminal.orderUpdatePause = std::chrono::milliseconds(1);
        TicketSend send = sendFor(f);

        QCOMPARE(failureOf(terminal.ticketStep(send)),
                 QStringLiteral("Payment was successfully received but the kitchen could not be contacted. Please apply to the cashier "
                                "with your receipt (Ticket Number %1)")
                     .arg(number));
        // Only the error receipt is printed, not the order receipt.
        QTRY_COMPARE(f.printer.jobs().size(), 1);
        // The step records the printed error receipt in the send, where its caller can see it.
        QVERIFY(send.errorReceiptPrinted);
        QVERIFY(f.printedJob(0).join(QLatin1Char('\n')).contains(number));
        // A refused close is not tried again.
        QCOMPARE(f.documentsWith(QStringLiteral("closeTerminalTicket")).size(), 1);
    }

    void aClosedTicketPrintsOnlyWhenTheDeviceRecordAsksForIt_data() {
        // The int stands for an optional flag: 1 is true, 0 is false, and -1 is a record without
        // the flag, which counts as not asking.
        QTest::addColumn<int>("printReceipt");  // -1: absent
        QTest::addColumn<int>("jobs");
        QTest::newRow("asks") << 1 << 1;
        QTest::newRow("does not ask") << 0 << 0;
        QTest::newRow("absent") << -1 << 0;
    }
    void aClosedTicketPrintsOnlyWhenTheDeviceRecordAsksForIt() {
        QFETCH(int, printReceipt);
        QFETCH(int, jobs);
        TicketFixture f;
        f.storeDevice(printReceipt < 0 ? std::nullopt : std::optional<bool>(printReceipt == 1));
        f.addLine(TicketFixture::cola(), 1);
        TerminalService terminal;
        terminal.orderUpdatePause = std::chrono::milliseconds(1);
        TicketSend send = sendFor(f);

        QVERIFY(waitForTask(terminal.ticketStep(send)));
        QTRY_COMPARE(f.printer.jobs().size(), jobs);
        // Leaving out the receipt is a normal outcome, so no printer dialog may appear in any of
        // the three cases.
        QVERIFY(f.printerDialogs.isEmpty());
    }

    void aFailedRequestEndsTheStepAtOnceAndIsLoggedWithItsRequest() {
        TicketFixture f;
        // The connection is lost at the third request, after the ticket was created and before any
        // product is looked up.
        f.server.setFieldFault(QStringLiteral("updateTerminalTicket"), MessageServerDouble::Fault::Drop);
        f.addLine(TicketFixture::cola(), 1);
        TerminalService terminal;
        TicketSend send = sendFor(f);

        QVERIFY(!failureOf(terminal.ticketStep(send)).isEmpty());

        const QList<LogModel> failed = f.log->eventsWithStage(QStringLiteral("Update Terminal Ticket Error"));
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.first().error.has_value());
        // No payment type was chosen in this test, hence the empty payment tag in the logged
        // request.
        QCOMPARE(failed.first().request, std::optional<Json>(Json{{"query", markTicket(QString()).toStdString()}}));
        QVERIFY(f.documentsWith(QStringLiteral("getProduct")).isEmpty());
        QVERIFY(f.documentsWith(QStringLiteral("addOrderToTerminalTicket")).isEmpty());
    }
};

// The test class is declared with Q_OBJECT in a source file, so the moc output has to be included
// here, after the class definition.
KIOSK_TEST(TicketStepTest)
#include "tst_ticketstep.moc"
