#include "TestMain.h"
#include "TestWorld.h"
#include "core/SaleJournal.h"
#include "core/SaleJournalFile.h"
#include "models/PaymentTypes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

SaleOrder journalOrder() {
    SaleOrder order;
    ProductModel burger;
    burger.velmoName = QStringLiteral("Burger");
    burger.price = 9.5;
    burger.quantity = 1;
    ProductModel cola;
    cola.velmoName = QStringLiteral("Cola");
    cola.price = 2.0;
    cola.quantity = 2;
    order.lines = {burger, cola};
    order.total = 13.5;
    PaymentTypes dojo;
    dojo.name = QStringLiteral("Dojo");
    dojo.paymentKind = PaymentTypeEnum::dojo;
    dojo.customData = Json{{"Address", "http://127.0.0.1:1"}, {"Token", "secret-key"}, {"TerminalID", "T-1"}};
    order.paymentType = dojo;
    order.deliveryType = QStringLiteral("Take Away");
    return order;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The journal a later run would read, from a copy: a journal rewrites its file when it loads,
// which the one still writing to it must not see.
SaleJournal& readBack(const QString& path, std::optional<SaleJournal>& later) {
    const QString copy = path + QStringLiteral(".read-back");
    QFile::remove(copy);
    if (!QFile::copy(path, copy)) qFatal("cannot copy %s", qPrintable(path));
    later.emplace(copy);
    return *later;
}

QStringList filesIn(const QTemporaryDir& dir) { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

// A sale begun and asked, as a first run leaves it.
QString begunSale(const QString& path) {
    SaleJournal journal(path);
    const QString id = journal.begin(journalOrder(), 1350);
    journal.askingTerminal(QStringLiteral("req-1"));
    return id;
}

}  // namespace

// The file the kiosk writes each sale's steps to before it takes them: read back whole by the
// next start, kept small, and a damaged one read as far as it reads, never thrown away.
class SaleJournalTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every step of a sale, read back by a journal of a later run.
    void everyStepReadsBackAfterARestart() {
        TestWorld world;
        world.withLog();
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sale-journal.jsonl"));
        QString id;
        const QByteArray answer("\x02<xml>\x00\xff</xml>", 14);
        {
            SaleJournal journal(path);
            id = journal.begin(journalOrder(), 1350);
            journal.askingTerminal(QStringLiteral("req-1"));
            journal.terminalRequestId(QStringLiteral("req-1b"));
            journal.answerReceived(answer, QStringLiteral("cancel"));
            CardOutcome paid;
            paid.kind = CardOutcome::Kind::Paid;
            paid.message = QStringLiteral("Success");
            paid.approvedAmount = QStringLiteral("13.50");
            journal.terminalReported(paid);
            journal.ticketOpened(id, Json{{"id", 4}, {"number", "17"}, {"uid", "t-uid"}});
            journal.lineSending(id, 0);
            journal.lineAdded(id, 0, QStringLiteral("o-1"), {QStringLiteral("o-1")}, QStringLiteral("17"));
            journal.lineSending(id, 1);
            journal.lineAdded(id, 1, QStringLiteral("o-2"), {QStringLiteral("o-1"), QStringLiteral("o-2")}, QStringLiteral("17"));
            journal.linesWritten(id);
            journal.paySending(id);
            journal.payTaken(id);
            journal.closeSending(id);
        }
        SaleJournal later(path);
        const std::vector<JournaledSale> sales = later.sales();
        QCOMPARE(sales.size(), std::size_t(1));
        const JournaledSale& sale = sales.front();
        QCOMPARE(sale.id, id);
        QCOMPARE(sale.cents, 1350);
        QCOMPARE(sale.order.lines.size(), 2);
        QCOMPARE(sale.order.lines.at(1).velmoName, QStringLiteral("Cola"));
        QCOMPARE(sale.order.lines.at(1).quantity, 2);
        QCOMPARE(sale.order.deliveryType, QStringLiteral("Take Away"));
        QCOMPARE(sale.order.paymentKind(), PaymentTypeEnum::dojo);
        // The terminal's secrets stay in the device record.
        QVERIFY(!fileBytes(path).contains("secret-key"));
        QVERIFY(sale.asked);
        QCOMPARE(sale.requestId, QStringLiteral("req-1b"));
        QCOMPARE(sale.answers.size(), 1);
        QCOMPARE(sale.answers.first().bytes, answer);
        QCOMPARE(sale.answers.first().via, QStringLiteral("cancel"));
        QVERIFY(sale.reported && sale.reported->kind == CardOutcome::Kind::Paid);
        QCOMPARE(sale.reported->approvedAmount, QStringLiteral("13.50"));
        QCOMPARE(sale.knownTicketNumber(), QStringLiteral("17"));
        QCOMPARE(sale.orderUids, (QStringList{QStringLiteral("o-1"), QStringLiteral("o-2")}));
        QVERIFY(sale.wroteWholeOrder());
        QVERIFY(sale.paySent && sale.payTaken && sale.closeSent);
        QVERIFY(!sale.settled());
        QVERIFY(!later.takeLoadReport());
    }

    // Settled sales go; the file is written afresh once none is left, so it never grows from
    // sale to sale. A sale whose lines may still stand on an open ticket stays until that
    // ticket is out of the way.
    void settledSalesArePrunedAndTheFileStaysSmall() {
        TestWorld world;
        world.withLog();
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sale-journal.jsonl"));
        SaleJournal journal(path);
        for (int i = 0; i < 50; ++i) {
            const QString id = journal.begin(journalOrder(), 1350);
            journal.askingTerminal();
            journal.answerReceived(QByteArray(2000, 'a'));
            journal.ended(id, SaleJournal::End::TicketClosed);
        }
        QVERIFY(journal.sales().empty());
        QCOMPARE(fileBytes(path), SaleJournalFile::versionLine());

        const QString left = journal.begin(journalOrder(), 1350);
        journal.ticketOpened(left, Json{{"id", 4}, {"number", "17"}, {"uid", "t-uid"}});
        journal.lineSending(left, 0);
        journal.ended(left, SaleJournal::End::PaidOrderRecorded);
        std::optional<SaleJournal> later;
        QCOMPARE(readBack(path, later).sales().size(), std::size_t(1));
        QVERIFY(journal.ownerOfTicket(Json{{"uid", "t-uid"}}, QString()));
        QVERIFY(!journal.ownerOfTicket(Json{{"uid", "other"}}, QString()));
        journal.leftoverClosed(left);
        QVERIFY(readBack(path, later).sales().empty());

        // A running sale's answers are bounded, and so is the file while it runs.
        journal.compactAbove = 64 * 1024;
        const QString running = journal.begin(journalOrder(), 1350);
        for (int i = 0; i < 200; ++i) journal.answerReceived(QByteArray(1000, char('a' + i % 26)));
        QVERIFY2(QFileInfo(path).size() < 2 * journal.compactAbove, qPrintable(QString::number(QFileInfo(path).size())));
        const std::optional<JournaledSale> read = readBack(path, later).sale(running);
        QVERIFY(read);
        QCOMPARE(read->answers.size(), SaleJournalFile::answersKept);
        QCOMPARE(read->answers.constLast().bytes, QByteArray(1000, char('a' + 199 % 26)));
        journal.answerReceived(QByteArray(SaleJournal::largestAnswer + 10, 'z'));
        QCOMPARE(readBack(path, later).sale(running)->answers.constLast().bytes.size(), SaleJournal::largestAnswer);
    }

    // Files a stop or a fault left: what reads is kept, the file as it was is moved aside (not
    // for a record the stop cut short, which had not happened), the staff are told once.
    void aDamagedFileKeepsWhatReads_data() {
        QTest::addColumn<QByteArray>("tail");    // after one good sale's lines
        QTest::addColumn<int>("salesKept");
        QTest::addColumn<bool>("putAside");
        const QByteArray other = "{\"sale\":\"other\",\"begun\":{\"id\":\"other\",\"begunAt\":1,\"order\":{\"lines\":[],\"total\":0},\"cents\":0}}";
        QTest::newRow("a last record cut short") << QByteArray("{\"sale\":\"x\",\"set\":{\"asked\":tr") << 1 << false;
        QTest::newRow("a record of no sale begun") << QByteArray("{\"sale\":\"nobody\",\"set\":{\"asked\":true}}" "\n") << 1 << true;
        QTest::newRow("a garbled line between two sales") << QByteArray("\x01\x02garbage\xff\n") + other + "\n" << 2 << true;
        QTest::newRow("a field no step changes") << QByteArray("{\"sale\":\"S\",\"set\":{\"order\":{}}}" "\n") << 1 << true;
        QTest::newRow("nested past any record of ours") << QByteArray(20000, '[') + "\n" << 1 << true;
        QTest::newRow("a line of NUL bytes") << QByteArray(4096, '\0') + "\n" << 1 << true;
        QTest::newRow("not an object") << QByteArray("[1,2,3]\n\"text\"\n") << 1 << true;
        QTest::newRow("a state that is no sale") << QByteArray("{\"sale\":\"bad\",\"state\":{\"cents\":\"many\",\"order\":7}}" "\n") << 1 << true;
        QTest::newRow("a head of another version") << QByteArray("{\"version\":9}" "\n") + other + "\n" << 1 << true;
    }
    void aDamagedFileKeepsWhatReads() {
        QFETCH(QByteArray, tail);
        QFETCH(int, salesKept);
        QFETCH(bool, putAside);
        TestWorld world;
        world.withLog();
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sale-journal.jsonl"));
        const QString id = begunSale(path);
        tail.replace("\"S\"", ("\"" + id + "\"").toUtf8());
        QByteArray damaged = fileBytes(path) + tail;
        writeBytes(path, damaged);

        SaleJournal journal(path);
        const std::vector<JournaledSale> sales = journal.sales();
        QCOMPARE(int(sales.size()), salesKept);
        QCOMPARE(sales.front().id, id);
        QVERIFY(sales.front().asked);
        const std::optional<SaleJournal::LoadReport> report = journal.takeLoadReport();
        QCOMPARE(bool(report), putAside);
        QStringList expected{QStringLiteral("sale-journal.jsonl")};
        if (putAside) {
            expected.append(QStringLiteral("sale-journal.jsonl.put-aside"));
            QCOMPARE(fileBytes(dir.filePath(QStringLiteral("sale-journal.jsonl.put-aside"))), damaged);
            QVERIFY(report->maybeChargePutAside);
            QVERIFY2(report->text.contains(QLatin1String("staff check the terminal")), qPrintable(report->text));
            QTRY_COMPARE(world.log().eventsWithStage(QStringLiteral("Sale Journal")).size(), 1);
            QVERIFY(world.log().eventsWithStage(QStringLiteral("Sale Journal")).constFirst().charge);
        } else {
            QVERIFY(world.log().events.isEmpty());
        }
        QCOMPARE(filesIn(dir), expected);
        // Written afresh: it reads clean, and the next step goes on a line of its own.
        journal.closeSending(id);
        SaleJournal again(path);
        QCOMPARE(int(again.sales().size()), salesKept);
        QVERIFY(again.sale(id)->closeSent);
        QVERIFY(!again.takeLoadReport());
    }

    // A file far larger than any journal (not ours, or written wild): read up to the bound, in
    // time linear in it, and kept aside whole.
    void aHugeFileIsReadUpToItsBound() {
        TestWorld world;
        world.withLog();
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sale-journal.jsonl"));
        const QString id = begunSale(path);
        QByteArray bytes = fileBytes(path);
        const QByteArray line = "{\"sale\":\"" + id.toUtf8() + "\",\"answer\":{\"via\":\"sale\",\"bytes\":\"" + QByteArray(1 << 20, 'A') + "\"}}\n";
        while (bytes.size() <= SaleJournal::largestFile) bytes += line;
        writeBytes(path, bytes);
        SaleJournal journal(path);
        QCOMPARE(journal.sales().size(), std::size_t(1));
        const std::optional<SaleJournal::LoadReport> report = journal.takeLoadReport();
        QVERIFY(report);
        QVERIFY2(report->text.contains(QLatin1String("larger than")), qPrintable(report->text));
        QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("sale-journal.jsonl.put-aside"))).size(), bytes.size());
        // Written afresh with what it kept.
        QVERIFY(QFileInfo(path).size() < bytes.size());
        QVERIFY(!SaleJournal(path).takeLoadReport());
    }

    // A folder the journal cannot be written to: the staff are told once, the sale goes on.
    void aJournalThatCannotBeWrittenIsToldOnce() {
        TestWorld world;
        world.withLog();
        const QTemporaryDir dir;
        // A file where the journal's folder would be.
        writeBytes(dir.filePath(QStringLiteral("blocked")), "not a folder");
        SaleJournal journal(dir.filePath(QStringLiteral("blocked/sale-journal.jsonl")));
        const QString id = journal.begin(journalOrder(), 1350);
        journal.askingTerminal();
        journal.closeSending(id);
        QVERIFY(journal.takeWriteFailure());
        QVERIFY(!journal.takeWriteFailure());
        QVERIFY(journal.sale(id) && journal.sale(id)->closeSent);
        QTRY_COMPARE(world.log().eventsWithStage(QStringLiteral("Sale Journal")).size(), 1);
    }
};

KIOSK_TEST(SaleJournalTest)

#include "tst_salejournal.moc"
