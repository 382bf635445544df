#include "CheckoutWorld.h"
#include "RefusingPort.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "backend/UnfinishedSales.h"
#include "core/SaleJournal.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using Behaviour = CcvTerminalSimulator::Behaviour;
using DojoStep = DojoTerminalServiceDouble::Step;

enum class Paying { Cash, Ccv, Dojo, Ingenico, Worldline };
// Where the stop cut the sale short.
enum class Step {
    Begun,             // written ahead, the terminal not asked yet
    Asked,             // the terminal asked, nothing back from it
    AnswerReceived,    // its answer read off the connection, not yet acted on
    Paid,              // the terminal reported the charge
    LinesHalfWritten,  // the second line's add on its way to the point of sale
    LinesWritten,      // every line on the ticket, the payment not yet sent
    PaySent,           // the payment on its way
    CloseSent,         // the close on its way
    Closed,            // the point of sale closed the ticket; its answer never came
};
// How the next start settles it.
enum class Settled {
    EndedByStop,                 // nothing charged: logged, nothing else
    EndedAndLeftoverClosed,      // nothing charged; its lines' ticket closed out of the way
    PaidOrderRecorded,           // the whole order on the paid-order path, the error receipt
    PaidOrderAndLeftoverClosed,  // that, and the ticket holding part of it closed
    FinishedAtStart,             // the ticket paid (once) and closed, the order receipt
    ClosedBeforeStop,            // nothing left to do
};

const QString cardPayment = QStringLiteral("CardPayment");
const QString repeatLast = QStringLiteral("RepeatLastMessage");

QString fieldOf(const HttpRequest& request) {
    try {
        const auto body = nlohmann::ordered_json::parse(request.body.constData());
        return GraphqlDocumentReader::read(QString::fromStdString(body["query"].get<std::string>())).field;
    } catch (const std::exception&) {
        return {};
    }
}

// The journal as a stop earlier than `copy` would have left it: its lines up to the first
// that sets `key` for a sale.
bool cutBefore(const QString& copy, const char* key) {
    QFile file(copy);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    QByteArray kept;
    bool cut = false;
    for (const QByteArray& line : lines) {
        if (line.isEmpty()) continue;
        const Json record = Json::parse(line.constData(), nullptr, false);
        if (record.is_object() && record.contains("set") && record["set"].is_object() && record["set"].contains(key)) {
            cut = true;
            break;
        }
        kept += line + '\n';
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    file.write(kept);
    return cut;
}

}  // namespace

Q_DECLARE_METATYPE(Paying)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Settled)

// A sale a stop (a crash, a power cut) cut short, for every step it can be cut at: the sale
// runs through the real road against the peers up to that moment, the journal is taken as the
// disk held it then, the kiosk goes and starts again from that journal with the peers as the
// stop left them, and the start settles the sale once, without asking anyone at the kiosk.
class UnfinishedSalesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
    }

    void aSaleCutShortIsSettledOnceAtTheNextStart_data() {
        QTest::addColumn<Paying>("kind");
        QTest::addColumn<Step>("step");
        QTest::addColumn<QString>("terminalEnd");  // what the terminal did with a sale left asked
        QTest::addColumn<Settled>("settled");
        const struct {
            Paying kind;
            const char* name;
        } cards[] = {{Paying::Ccv, "ccv"}, {Paying::Dojo, "dojo"}, {Paying::Ingenico, "ingenico"}, {Paying::Worldline, "worldline"}};
        for (const auto& k : cards) {
            QTest::addRow("%s: begun", k.name) << k.kind << Step::Begun << QString() << Settled::EndedByStop;
            QTest::addRow("%s: answer received", k.name) << k.kind << Step::AnswerReceived << QString() << Settled::PaidOrderRecorded;
            QTest::addRow("%s: paid", k.name) << k.kind << Step::Paid << QString() << Settled::PaidOrderRecorded;
            QTest::addRow("%s: lines half written", k.name) << k.kind << Step::LinesHalfWritten << QString() << Settled::PaidOrderAndLeftoverClosed;
            QTest::addRow("%s: lines written", k.name) << k.kind << Step::LinesWritten << QString() << Settled::FinishedAtStart;
            QTest::addRow("%s: closed", k.name) << k.kind << Step::Closed << QString() << Settled::ClosedBeforeStop;
        }
        // The terminals whose outcome can still be asked, and those whose cannot.
        QTest::addRow("ccv: asked, charged") << Paying::Ccv << Step::Asked << QStringLiteral("Success") << Settled::PaidOrderRecorded;
        QTest::addRow("ccv: asked, declined") << Paying::Ccv << Step::Asked << QStringLiteral("Failure") << Settled::EndedByStop;
        QTest::addRow("dojo: asked, charged") << Paying::Dojo << Step::Asked << QStringLiteral("SUCCESSFUL") << Settled::PaidOrderRecorded;
        QTest::addRow("dojo: asked, declined") << Paying::Dojo << Step::Asked << QStringLiteral("DECLINED") << Settled::EndedByStop;
        QTest::addRow("ingenico: asked") << Paying::Ingenico << Step::Asked << QString() << Settled::PaidOrderRecorded;
        QTest::addRow("worldline: asked") << Paying::Worldline << Step::Asked << QString() << Settled::PaidOrderRecorded;
        // A payment or close whose answer never came: the ticket is paid once.
        QTest::addRow("ccv: pay sent") << Paying::Ccv << Step::PaySent << QString() << Settled::FinishedAtStart;
        QTest::addRow("dojo: pay sent") << Paying::Dojo << Step::PaySent << QString() << Settled::FinishedAtStart;
        QTest::addRow("ccv: close sent") << Paying::Ccv << Step::CloseSent << QString() << Settled::FinishedAtStart;
        QTest::addRow("worldline: close sent") << Paying::Worldline << Step::CloseSent << QString() << Settled::FinishedAtStart;
        // Cash is paid at the counter: nothing was charged.
        QTest::addRow("cash: begun") << Paying::Cash << Step::Begun << QString() << Settled::EndedByStop;
        QTest::addRow("cash: lines written") << Paying::Cash << Step::LinesWritten << QString() << Settled::EndedAndLeftoverClosed;
    }
    void aSaleCutShortIsSettledOnceAtTheNextStart() {
        QFETCH(Paying, kind);
        QFETCH(Step, step);
        QFETCH(QString, terminalEnd);
        QFETCH(Settled, settled);
        CheckoutWorld w;
        QVERIFY(w.window);
        CheckoutWorld::addLine(CheckoutWorld::cola(), 1);  // two lines: 9.50 and 2.00
        const QTemporaryDir folder;
        const QString stopped = folder.filePath(QStringLiteral("journal-at-the-stop.jsonl"));
        // The kiosk's terminal at the point of sale, as its first sale registered it.
        QVERIFY(waitForTask(GVariables::terminalService()._registerTerminal(w.login())));
        QVERIFY(stopAt(w, kind, step, terminalEnd, stopped));
        if (step == Step::Begun && kind != Paying::Cash) QVERIFY(cutBefore(stopped, "asked"));
        if (step == Step::AnswerReceived) QVERIFY(cutBefore(stopped, "reported"));
        if (step == Step::LinesWritten) QVERIFY(cutBefore(stopped, kind == Paying::Cash ? "closeSent" : "paySent"));

        w.restart(stopped);
        QVERIFY(w.send->isReady());  // nothing of the run that stopped goes on
        use(w, kind);
        w.server.clearFieldScripts();
        // The terminal ends the sale it was left with meanwhile, as it would with nobody there.
        if (kind == Paying::Dojo && !terminalEnd.isEmpty()) {
            QCOMPARE(w.dojo.sales.size(), 1);
            w.dojo.sales.first().steps = {DojoStep{{terminalEnd}, terminalEnd, {}, {}}};
        }
        const int repeatsBefore = w.ccv.requestCount(repeatLast);
        const int pollsBefore = w.dojo.sales.isEmpty() ? 0 : w.dojo.sales.first().polls;
        const qsizetype documentsBefore = w.server.documents.size();
        const qsizetype jobsBefore = w.printer.jobs().size();
        const qsizetype closedBefore = w.server.terminals.first().closedTickets.size();

        waitForTask(UnfinishedSales::settle());
        const MessageServerDouble::Terminal terminal = w.server.terminals.first();

        const QStringList stages = w.flowStages();
        const auto count = [&stages](const char* stage) { return stages.count(QLatin1String(stage)); };
        const QList<LogModel> records = w.log->eventsWithStage(QStringLiteral("Paid Order Not Sent"));
        const QStringList after = w.server.documents.mid(documentsBefore);
        const auto sentAtStart = [&after](const char* field) {
            return int(std::count_if(after.begin(), after.end(), [field](const QString& d) { return d.contains(QLatin1String(field) + QLatin1Char('(')); }));
        };
        const bool charged = settled == Settled::PaidOrderRecorded || settled == Settled::PaidOrderAndLeftoverClosed;
        const bool leftover = settled == Settled::EndedAndLeftoverClosed || settled == Settled::PaidOrderAndLeftoverClosed;
        QCOMPARE(count("Sale Ended By A Stop"), settled == Settled::EndedByStop || settled == Settled::EndedAndLeftoverClosed ? 1 : 0);
        QCOMPARE(count("Sale Finished At Start"), settled == Settled::FinishedAtStart ? 1 : 0);
        QCOMPARE(count("Sale Closed Before The Stop"), settled == Settled::ClosedBeforeStop ? 1 : 0);
        QCOMPARE(count("Leftover Ticket Closed"), leftover ? 1 : 0);
        QCOMPARE(records.size(), charged ? 1 : 0);
        if (charged) {
            // The whole order, for the staff.
            QVERIFY(records.first().charge);
            QVERIFY(records.first().request->at("total") == Json(11.5));
            QVERIFY2(records.first().description.contains(QLatin1String("1 x Burger (Large; Mayo x2)")), qPrintable(records.first().description));
            QVERIFY2(records.first().description.contains(QLatin1String("1 x Cola")), qPrintable(records.first().description));
            if (step == Step::Asked) QVERIFY2(records.first().error->contains(QLatin1String("staff check the terminal")) == (kind == Paying::Ingenico || kind == Paying::Worldline),
                                              qPrintable(*records.first().error));
        }
        const auto receipts = [&w, jobsBefore] {
            QList<bool> kinds;
            for (int i = int(jobsBefore); i < w.printer.jobs().size(); ++i)
                kinds.append(w.printedJob(i).join(QLatin1Char(' ')).contains(QLatin1String("kitchen could not be contacted")));
            return kinds;
        };
        if (charged) QTRY_COMPARE(receipts(), QList<bool>{true});
        else if (settled == Settled::FinishedAtStart) QTRY_COMPARE(receipts(), QList<bool>{false});

        // The point of sale as the start left it.
        QCOMPARE(sentAtStart("payTerminalTicket"), (step == Step::LinesWritten || step == Step::PaySent) && kind != Paying::Cash ? 1 : 0);
        QCOMPARE(sentAtStart("closeTerminalTicket"), settled == Settled::FinishedAtStart || leftover ? 1 : 0);
        QCOMPARE(sentAtStart("addOrderToTerminalTicket"), 0);
        QVERIFY(!terminal.openTicket || terminal.openTicket->orders.isEmpty());
        const bool closedTicket = settled == Settled::FinishedAtStart || settled == Settled::ClosedBeforeStop || leftover;
        QCOMPARE(terminal.closedTickets.size(), closedBefore + (settled == Settled::FinishedAtStart || leftover ? 1 : 0));
        if (closedTicket) {
            const MessageServerDouble::Ticket& ticket = terminal.closedTickets.constLast();
            QStringList products;
            for (const MessageServerDouble::Order& order : ticket.orders) products.append(order.productName);
            QCOMPARE(products, step == Step::LinesHalfWritten ? QStringList{QStringLiteral("Burger")}
                                                               : (QStringList{QStringLiteral("Burger"), QStringLiteral("Cola")}));
            // Paid once when it was paid at all; never for lines a charge does not cover.
            QCOMPARE(ticket.payments.size(), settled == Settled::FinishedAtStart || settled == Settled::ClosedBeforeStop ? 1 : 0);
        }

        // What the terminal was asked at the start: only what the journal did not tell.
        const bool askable = step == Step::Asked && (kind == Paying::Ccv || kind == Paying::Dojo);
        if (kind == Paying::Ccv) QCOMPARE(w.ccv.requestCount(repeatLast) - repeatsBefore, askable ? 1 : 0);
        if (kind == Paying::Dojo && !w.dojo.sales.isEmpty()) QCOMPARE(w.dojo.sales.first().polls > pollsBefore, askable);

        // Nobody at the kiosk was asked, and nothing is left for another start.
        QCOMPARE(GVariables::navigator().depth(), 0);
        QVERIFY(w.world.journal().sales().empty());
        const qsizetype logged = w.log->events.size();
        const qsizetype documents = w.server.documents.size();
        waitForTask(UnfinishedSales::settle());
        QCOMPARE(w.log->events.size(), logged);
        QCOMPARE(w.server.documents.size(), documents);
        QCOMPARE(receipts().size(), charged || settled == Settled::FinishedAtStart ? 1 : 0);
    }

    // A charged sale's half-written ticket, which the start could not close (the point of sale
    // refused): the next customer's sale closes it before it writes a line, and its own ticket
    // holds its own order alone.
    void aLeftoverTicketIsClosedBeforeTheNextSaleWritesToIt() {
        CheckoutWorld w;
        QVERIFY(w.window);
        CheckoutWorld::addLine(CheckoutWorld::cola(), 1);
        const QTemporaryDir folder;
        const QString stopped = folder.filePath(QStringLiteral("journal-at-the-stop.jsonl"));
        QVERIFY(stopAt(w, Paying::Ccv, Step::LinesHalfWritten, QString(), stopped));
        w.restart(stopped);
        QVERIFY(w.send->isReady());
        w.useCcv();
        w.server.clearFieldScripts();
        w.server.setFieldAnswer(QStringLiteral("closeTerminalTicket"), Json{{"errors", Json::array({Json{{"message", "Ticket is locked"}}})}});
        waitForTask(UnfinishedSales::settle());
        QCOMPARE(w.log->eventsWithStage(QStringLiteral("Paid Order Not Sent")).size(), 1);
        QVERIFY(!w.log->eventsWithStage(QStringLiteral("Leftover Ticket Not Closed")).isEmpty());
        QVERIFY(w.log->eventsWithStage(QStringLiteral("Leftover Ticket Closed")).isEmpty());
        w.server.clearFieldScripts();
        const std::optional<MessageServerDouble::Ticket> open = w.server.terminals.first().openTicket;
        QVERIFY(open && open->orders.size() == 1);
        const QString leftoverUid = open->uid;

        // The next customer: a cola, paid at the terminal.
        w.openKiosk();
        QVERIFY(w.window);
        CheckoutWorld::addLine(CheckoutWorld::cola(), 1);
        w.sendDone = false;
        w.pay();
        QTRY_VERIFY(w.sendDone);
        QVERIFY2(!CheckoutWorld::errorDialogText(), qPrintable(CheckoutWorld::errorDialogText().value_or(QString())));
        QCOMPARE(w.log->eventsWithStage(QStringLiteral("Leftover Ticket Closed")).size(), 1);
        QCOMPARE(w.log->eventsWithStage(QStringLiteral("Paid Order Not Sent")).size(), 1);
        const MessageServerDouble::Terminal terminal = w.server.terminals.first();
        QCOMPARE(terminal.closedTickets.size(), 2);
        const MessageServerDouble::Ticket& left = terminal.closedTickets.at(0);
        const MessageServerDouble::Ticket& own = terminal.closedTickets.at(1);
        QCOMPARE(left.uid, leftoverUid);
        QCOMPARE(left.orders.size(), 1);
        QCOMPARE(left.orders.first().productName, QStringLiteral("Burger"));
        QVERIFY(left.payments.isEmpty());
        QCOMPARE(own.orders.size(), 1);
        QCOMPARE(own.orders.first().productName, QStringLiteral("Cola"));
        QCOMPARE(own.payments.size(), 1);
        QVERIFY(w.world.journal().sales().empty());
    }

    // The terminal's open ticket holds a line no sale of this kiosk knows of (written by another
    // till, or by a run whose journal is gone): the sale that finds it there after its first
    // line pays nothing on that ticket and takes the paid-order path; the next sale closes
    // that ticket before it writes, so no later customer pays for those lines.
    void aTicketHoldingAnotherSalesLineIsNotPaidByTheNextCustomer() {
        CheckoutWorld w;
        QVERIFY(w.window);
        w.useCcv();
        TerminalService& service = GVariables::terminalService();
        const TerminalModel login = w.login();
        const std::optional<QString> terminalId = waitForTask(service._createTerminalTicket(login));
        QVERIFY(terminalId);
        ProductModel foreign = CheckoutWorld::cola();
        foreign.velmoName = QStringLiteral("Cola");
        foreign.quantity = 3;
        waitForTask(service._addOrderToTerminalTicket(foreign, terminalId, login));
        const std::optional<MessageServerDouble::Ticket> open = w.server.terminals.value(*terminalId).openTicket;
        QVERIFY(open && open->orders.size() == 1);

        w.pay();
        QTRY_VERIFY(w.sendDone);
        const std::optional<QString> told = CheckoutWorld::errorDialogText();
        QVERIFY(told);
        CheckoutWorld::closeErrorDialog();
        QCOMPARE(w.log->eventsWithStage(QStringLiteral("Paid Order Not Sent")).size(), 1);
        QVERIFY(w.documentsWith(QStringLiteral("payTerminalTicket")).isEmpty());
        QVERIFY(w.documentsWith(QStringLiteral("closeTerminalTicket")).isEmpty());

        // The next customer's cola.
        CheckoutWorld::addLine(CheckoutWorld::cola(), 1);
        w.sendDone = false;
        w.pay();
        QTRY_VERIFY(w.sendDone);
        QVERIFY2(!CheckoutWorld::errorDialogText(), qPrintable(CheckoutWorld::errorDialogText().value_or(QString())));
        const MessageServerDouble::Terminal& after = w.server.terminals.value(*terminalId);
        QCOMPARE(after.closedTickets.size(), 2);
        // The ticket with the foreign cola and the first customer's burger, closed unpaid.
        QCOMPARE(after.closedTickets.at(0).orders.size(), 2);
        QVERIFY(after.closedTickets.at(0).payments.isEmpty());
        QCOMPARE(after.closedTickets.at(1).orders.size(), 1);
        QCOMPARE(after.closedTickets.at(1).orders.first().quantity, 1.0);
        QCOMPARE(after.closedTickets.at(1).payments.size(), 1);
        QCOMPARE(w.log->eventsWithStage(QStringLiteral("Leftover Ticket Closed")).size(), 1);
        QCOMPARE(w.log->eventsWithStage(QStringLiteral("Paid Order Not Sent")).size(), 1);
    }

private:
    static void use(CheckoutWorld& w, Paying kind) {
        switch (kind) {
        case Paying::Cash: w.choosePayment(PaymentTypeEnum::cash); break;
        case Paying::Ccv: w.useCcv(); break;
        case Paying::Dojo: w.useDojo(); break;
        case Paying::Ingenico: w.useIngenico(); break;
        case Paying::Worldline: w.useWorldline(); break;
        }
    }

    // Runs the sale up to the step and copies the journal as the disk held it at that moment
    // into `copy`; the peers stay as the moment left them. A document the point of sale gets at
    // that moment is refused, not carried out (unless the stop came after it was), so that the
    // rest of the sale, which a stop would not have run, changes nothing there; it prints
    // nothing either.
    static bool stopAt(CheckoutWorld& w, Paying kind, Step step, const QString& terminalEnd, const QString& copy) {
        use(w, kind);
        static const RefusingPort noPrinter;
        GVariables::printerService().networkPort = noPrinter.port();
        const QString journal = w.world.journal().path();
        bool taken = false;
        QObject watcher;
        const auto take = [&] {
            taken = QFile::copy(journal, copy);
            return taken;
        };
        const bool atTerminal = step == Step::Begun || step == Step::Asked;
        if (atTerminal && kind != Paying::Cash) {
            std::function<bool()> asked;
            switch (kind) {
            case Paying::Cash: break;
            case Paying::Ccv:
                w.ccv.setBehaviour(cardPayment, Behaviour::Silent);
                asked = [&w] { return w.ccv.heldRequests(cardPayment) == 1; };
                break;
            case Paying::Dojo:
                w.dojo.saleScript = {DojoStep{{QStringLiteral("PRESENT_CARD")}, {}, {}, {}}};
                asked = [&w] { return w.dojo.sales.size() == 1 && w.dojo.sales.first().polls > 0; };
                break;
            case Paying::Ingenico:
                w.bridge.reaction = IngenicoBridgeDouble::Reaction::Silence;
                asked = [&w] { return w.bridge.payments() == 1; };
                break;
            case Paying::Worldline:
                w.gateway.saleReaction = TimGatewayDouble::Reaction::Silence;
                asked = [&w] {
                    for (const QByteArray& m : w.gateway.messages())
                        if (m.startsWith("sale;")) return true;
                    return false;
                };
                break;
            }
            w.pay();
            if (!QTest::qWaitFor(asked, TestWait::boundMs)) return false;
            if (kind == Paying::Ccv && !terminalEnd.isEmpty() && !w.ccv.runHeld(cardPayment, terminalEnd)) return false;
            take();
        } else {
            // The moment a document reaches the point of sale, after the terminal charged.
            w.gateway.saleReply = QByteArrayLiteral("status;success");
            QString field = QStringLiteral("createTerminalTicket");
            int nth = 1;
            bool hold = true;
            switch (step) {
            case Step::Begun:
            case Step::Asked:
            case Step::AnswerReceived:
            case Step::Paid: break;
            case Step::LinesHalfWritten:
                field = QStringLiteral("addOrderToTerminalTicket");
                nth = 2;
                break;
            case Step::LinesWritten:
            case Step::PaySent: field = kind == Paying::Cash ? QStringLiteral("closeTerminalTicket") : QStringLiteral("payTerminalTicket"); break;
            case Step::CloseSent: field = QStringLiteral("closeTerminalTicket"); break;
            case Step::Closed:
                field = QStringLiteral("closeTerminalTicket");
                hold = false;
                break;
            }
            int seen = 0;
            QObject::connect(&w.server, &LoopbackHttpServer::requestReceived, &watcher, [&, field, nth, hold](const HttpRequest& request) {
                if (taken || fieldOf(request) != field || ++seen != nth) return;
                if (hold) w.server.setFieldFault(field, MessageServerDouble::Fault::Error);
                take();
            });
            w.pay();
            if (!QTest::qWaitFor([&] { return taken && w.sendDone; }, TestWait::boundMs)) return false;
            if (CheckoutWorld::errorDialogText()) CheckoutWorld::closeErrorDialog();
        }
        QObject::disconnect(&w.server, &LoopbackHttpServer::requestReceived, &watcher, nullptr);
        return taken;
    }

    QObject m_root;
};

KIOSK_TEST(UnfinishedSalesTest)

#include "tst_unfinishedsales.moc"
