/*
 * Checks what a receipt printer is sent, by decoding the bytes into one readable line per printed
 * row and comparing those lines. A Fixture joins the print service to a local TCP printer double
 * and a fake USB port, and its hooks read the fixture's own members, so a test changes those
 * members first and then prints. KioskStateFixture puts the service's default hooks back and feeds
 * them through the registry instead. Tests about text alone skip the service and call
 * ReceiptLayout with a ReceiptContent. Many checks use fixed row indexes: the first product row is
 * 10 with a ticket number and 11 without one, because "Not Recorded" adds a line.
 */
#include "EscPosDecoder.h"
#include "InMemorySecureStorage.h"
#include "RecordingLogService.h"
#include "TestWorld.h"
#include "SilentTcpListener.h"
#include "TcpPrinterDouble.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "platform/UsbPrinterPort.h"
#include "printing/CharacterCells.h"
#include "printing/PrinterConnection.h"
#include "printing/PrinterService.h"
#include "printing/ReceiptLayout.h"
#include "models/CurrentLanguageModel.h"
#include "state/BasketProvider.h"
#include "state/SettingProvider.h"
#include "ui/DialogService.h"
#include "util/AppError.h"

#include <QTest>
#include <qcoro/qcorotask.h>

namespace {

// The rule spans the paper: 48 cells. The listing's middle column runs from dot 92 to dot 464,
// which is 372 dots for 31 cells, so a cell is 12 dots wide.
const QString kRule(48, QLatin1Char('-'));

// A USB printer port that records what the printer would get.
class FakeUsbPort : public UsbPrinterPort {
public:
    // The throw comes before the device is recorded, so a test that sets throwOnOpen leaves opened
    // empty. Otherwise the device is recorded even when openResult is false, and isOpen() then
    // follows openResult until close().
    bool open(const UsbPrinterDevice& device) override {
        if (throwOnOpen) throw AppError(QStringLiteral("USB stack broken"));
        opened.append(device);
        m_open = openResult;
        return openResult;
    }
    // The bytes are kept even when writeResult is false, so a test can tell a write that was tried
    // and refused from one that was never made.
    bool write(const QByteArray& bytes) override {
        written.append(bytes);
        return writeResult;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    QString lastError() const override { return {}; }

    // Set these switches before printing; the defaults describe a port where opening and writing
    // succeed.
    bool openResult = true;
    bool writeResult = true;
    bool throwOnOpen = false;
    QList<UsbPrinterDevice> opened;
    QList<QByteArray> written;

private:
    bool m_open = false;
};

// A portion without displayName but with velmoName stands for one known by its point-of-sale name
// alone. The id is what a line's currentPortionId is matched against.
PortionModel portion(qint64 id, std::optional<QString> displayName, std::optional<QString> velmoName = {}) {
    PortionModel p;
    p.id = id;
    p.displayName = std::move(displayName);
    p.velmoName = std::move(velmoName);
    return p;
}

// The price defaults to 0.0, so a tag made from names alone leaves the expected total unchanged.
Tags tag(std::optional<QString> displayName, std::optional<QString> velmoName = {}, double price = 0.0, qint64 count = 1) {
    Tags t;
    t.displayName = std::move(displayName);
    t.velmoName = std::move(velmoName);
    t.price = price;
    t.count = count;
    return t;
}

// The quantity is a plain number here, so a test that needs an unset quantity or name has to reset
// the field on the returned model. A currentPortionId that matches no given portion is allowed and
// used on purpose.
ProductModel line(const QString& name, qint64 quantity, std::optional<double> price, QList<PortionModel> portions = {},
                  std::optional<qint64> currentPortionId = {}, QList<Tags> tags = {}) {
    ProductModel p;
    p.displayName = name;
    p.quantity = quantity;
    p.price = price;
    p.portions = std::move(portions);
    p.currentPortionId = currentPortionId;
    p.selectedOrderTags = std::move(tags);
    return p;
}

// A burger with a portion and two order tags (one known only by its point-of-sale name),
// and a tea whose portion has only a point-of-sale name.
QList<ProductModel> twoLineOrder() {
    // The expected total of this order is 29.0: 2 x (12.5 + 1.0 for the cheese) + 1 x 2.0. "No
    // onion" costs 0.0. The selected portions are ids 2 and 5, so "Small" must not show up on
    // paper.
    return {line(QStringLiteral("Burger"), 2, 12.5, {portion(1, QStringLiteral("Small")), portion(2, QStringLiteral("Large"))},
                 2, {tag(QStringLiteral("Extra cheese"), {}, 1.0, 1), tag({}, QStringLiteral("No onion"))}),
            line(QStringLiteral("Tea"), 1, 2.0, {portion(5, {}, QStringLiteral("Glass"))}, 5)};
}

// Both fields are optional because a missing type or address leads to a different printer choice
// than a present one.
DeviceInfoModel device(std::optional<QString> type, std::optional<QString> address) {
    DeviceInfoModel d;
    d.printerType = std::move(type);
    d.printerIPAddress = std::move(address);
    return d;
}

// Member order matters: world is declared first and so destroyed last, after the service and the
// printer double. usb is a plain pointer for looking at the port; the constructor hands its
// ownership to the service's connection, so it must not be deleted here and is valid only while
// that connection lives.
struct Fixture {
    TestWorld world;
    RecordingLogService* log = nullptr;
    TcpPrinterDouble printer;
    PrinterService service;
    FakeUsbPort* usb = new FakeUsbPort;
    std::optional<DeviceInfoModel> record;
    std::optional<UsbPrinterDevice> chosen;
    QList<ProductModel> basket = twoLineOrder();
    // One list for both events, so that a comparison also checks that the dialog comes before the
    // clearing.
    QStringList shown;  // dialogs and the clearing of inAdOrHome, in order

    Fixture() {
        // The receipt header's web address and phone come from these two variables. The destructor
        // removes them again, because the environment belongs to the whole process and would
        // otherwise reach the tests that follow.
        qputenv("KIOSK_RECEIPT_RECEIPTHEADERWEBADDRESS", "www.velmo.test");
        qputenv("KIOSK_RECEIPT_RECEIPTHEADERPHONE", "+90 212 555 0100");
        log = &world.withLog().log();
        // Listening starts before host() and port() are read, since the device record and the
        // service's networkPort are filled from them.
        printer.listen();
        record = device(QStringLiteral("network"), printer.host());
        service.networkPort = printer.port();
        service.connectTimeout = std::chrono::milliseconds(3000);  // slow runs (valgrind) still connect
        // From here on the connection owns the fake port. It replaces the service's own
        // connection, so USB prints end in usb->written instead of at a real device.
        service.setConnection(std::make_unique<PrinterConnection>(std::unique_ptr<UsbPrinterPort>(usb)));
        // A fixed clock makes the date row predictable: 5 Dec 2026 is a Saturday, and the 42
        // seconds must not show in the printed 09:05.
        service.clock = [] { return QDateTime(QDate(2026, 12, 5), QTime(9, 5, 42)); };
        // The lambda is a coroutine, and its captured this lives in the closure, not in the
        // coroutine frame. The closure is stored in the service, so it must not be replaced while
        // a print is still running.
        service.readDeviceInfo = [this]() -> QCoro::Task<std::optional<DeviceInfoModel>> {
            std::optional<DeviceInfoModel> stored = record;  // co_return of a member would move it out (g++ 12)
            co_return stored;
        };
        // The hooks read chosen and basket at the time of the call, so a test may change either
        // after the fixture is built and before it prints.
        service.selectedPrinter = [this] { return chosen; };
        service.basketLines = [this] { return basket; };
        // Records the text and finishes at once, so a failing print goes on to its next step
        // without anyone having to close a dialog.
        service.showErrorDialog = [this](QString text) -> QCoro::Task<void> {
            shown << QStringLiteral("dialog: ") + text;
            co_return;
        };
        service.clearInAdOrHome = [this] { shown << QStringLiteral("inAdOrHome cleared"); };
    }
    ~Fixture() {
        qunsetenv("KIOSK_RECEIPT_RECEIPTHEADERWEBADDRESS");
        qunsetenv("KIOSK_RECEIPT_RECEIPTHEADERPHONE");
    }

    // Runs the event loop until the print task has finished and returns its answer, which lets the
    // tests be written as plain sequential code.
    bool receipt(std::optional<QString> number = QStringLiteral("A-17")) {
        return QCoro::waitFor(service.printReceipt(std::move(number)));
    }
    // Same as receipt(), for the printout made when the kitchen could not be contacted. Decode
    // that job as UTF-8; the ordinary receipt is Latin-1.
    bool errorReceipt(std::optional<QString> number = QStringLiteral("A-17")) {
        return QCoro::waitFor(service.printTerminalError(std::move(number)));
    }
    // The one job the printer double got, decoded.
    QStringList printed(EscPosDecoder::Text encoding = EscPosDecoder::Text::Latin1) {
        // The double may take in the job a little after the print has answered, hence the bounded
        // wait. The placeholder text turns a missing job into a readable comparison failure and
        // keeps last() from being called on an empty list.
        if (!QTest::qWaitFor([this] { return !printer.jobs().isEmpty(); }, TestWait::boundMs)) return {QStringLiteral("(nothing printed)")};
        return EscPosDecoder::decode(printer.jobs().last(), encoding);
    }
};

// The error dialog, recorded instead of shown.
class RecordingDialogService : public DialogService {
public:
    // Finishes immediately like the fixture's own dialog hook, but sits behind the registry, so it
    // also proves that the service's default hook finds the dialog service there.
    QCoro::Task<void> showErrorDialog(QString message, ErrorOptions) override {
        messages << message;
        co_return;
    }
    QStringList messages;
};

// The fixture's service with the hooks as the kiosk has them: the stored device record, the
// chosen USB printer, the basket, the error dialog and inAdOrHome of the registry.
struct KioskStateFixture : Fixture {
    InMemorySecureStorage* storage = nullptr;
    RecordingDialogService* dialogs = new RecordingDialogService;

    KioskStateFixture() {
        storage = &world.withSecureStorage().secure();
        // The registry takes ownership; dialogs remains a plain pointer for reading the messages
        // and must not be deleted.
        GVariables::install<DialogService>(std::unique_ptr<RecordingDialogService>(dialogs));
        // A freshly built service supplies the default hooks to copy. Only the hooks are taken
        // over, so the port, time-out, clock and fake USB connection set by the base stay in
        // force.
        const PrinterService kiosk;
        service.readDeviceInfo = kiosk.readDeviceInfo;
        service.selectedPrinter = kiosk.selectedPrinter;
        service.basketLines = kiosk.basketLines;
        service.showErrorDialog = kiosk.showErrorDialog;
        service.clearInAdOrHome = kiosk.clearInAdOrHome;
        for (const ProductModel& l : twoLineOrder()) GVariables::basketProvider().addItemToBasket(l);
    }
    // Writes the record as JSON under the key the stored device info is read from, so a print in
    // this fixture also covers the way through serialising and parsing.
    void store(const DeviceInfoModel& model) {
        storage->records.insert(SecureStorage::deviceInfoKey, JsonRead::dump(model.toJson()));
    }
};

// The tail expected after the last text line of a printout: five line feeds, then the cut.
const QStringList kCut{"lf", "lf", "lf", "lf", "lf", "cut"};

// Where a hostile text goes into a printout: a name of the listing, a header setting, the
// point of sale's ticket number or a catalogue text.
void place(const QString& slot, const QString& text, ReceiptContent& content, CurrentLanguageModel& texts) {
    // The indexes rely on plainContent(): one line, one portion and two tags. The second tag has
    // no displayName, which is why its point-of-sale name is the one that prints. An unknown slot
    // aborts the run, so a mistyped data row cannot pass by comparing two unchanged printouts.
    if (slot == QLatin1String("product")) content.lines[0].displayName = text;
    else if (slot == QLatin1String("portion")) content.lines[0].portions[0].displayName = text;
    else if (slot == QLatin1String("tag")) content.lines[0].selectedOrderTags[0].displayName = text;
    else if (slot == QLatin1String("tag, point-of-sale name")) content.lines[0].selectedOrderTags[1].velmoName = text;
    else if (slot == QLatin1String("web address")) content.headerWebAddress = text;
    else if (slot == QLatin1String("phone")) content.headerPhone = text;
    else if (slot == QLatin1String("ticket number")) content.orderNumber = text;
    else if (slot == QLatin1String("not recorded")) texts.notRecorded = text;
    else if (slot == QLatin1String("heading")) texts.products = text;
    else if (slot == QLatin1String("item")) texts.item = text;
    else if (slot == QLatin1String("total")) texts.total = text;
    else if (slot == QLatin1String("kitchen notice")) texts.kitchenConnectionErrorMessageAfterPayment = text;
    else if (slot == QLatin1String("thank you")) texts.thankYouMessage = text;
    else qFatal("no slot %s", qPrintable(slot));
}

// One line with a portion and two tags, no ticket number (so "Not Recorded" prints too).
ReceiptContent plainContent() {
    // The portion's id and currentPortionId are both 1, so the "* Large" row prints; nameRows()
    // depends on that row to find the end of the name.
    ReceiptContent content;
    content.lines = {line(QStringLiteral("Burger"), 2, 12.5, {portion(1, QStringLiteral("Large"))}, 1,
                          {tag(QStringLiteral("Cheese")), tag({}, QStringLiteral("Onion"))})};
    // Set by hand, as nothing adds up the basket when the layout is called directly: 2 x 12.5.
    content.total = 25.0;
    content.now = QDateTime(QDate(2026, 12, 5), QTime(9, 5));
    content.headerWebAddress = QStringLiteral("www.velmo.test");
    content.headerPhone = QStringLiteral("+90 212 555 0100");
    return content;
}

// The letters of a right-to-left run as a printer that writes left to right has to get them:
// the last one first, each mark still after the letter it sits on.
QString mirror(const QString& run) {
    // Works on whole code points, not on QChars, so a character outside the basic plane is not
    // torn into its halves. For a, b with mark m, c the clusters are [a][bm][c], and the result
    // reads c, bm, a. A mark with nothing before it starts a cluster of its own.
    QStringList clusters;
    for (const uint code : run.toUcs4()) {
        const QString character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        if (CharacterCells::combining(code) && !clusters.isEmpty())
            clusters.last() += character;
        else
            clusters.append(character);
    }
    // Turning the clusters round instead of the characters is what leaves a mark behind its own
    // letter; a plain reversal would put it in front.
    std::reverse(clusters.begin(), clusters.end());
    return clusters.join(QString());
}

// The middle column of a decoded listing row ("[L] 0:2X | 92:name | 464:12.5").
QString middleOf(const QString& row) {
    // The left edge is the first " | 92:" and the right edge the last " | 464:", so a name that
    // holds such text itself is not cut short. The 6 is the length of " | 92:". In "[L] 0:2X |
    // 92:Burger | 464:12.5" from is 8 and to is 20, which gives mid(14, 6), "Burger".
    const qsizetype from = row.indexOf(QLatin1String(" | 92:"));
    const qsizetype to = row.lastIndexOf(QLatin1String(" | 464:"));
    // Returns a telling text instead of an empty one, since an empty middle column is a valid
    // result.
    if (from < 0 || to < from) return QStringLiteral("(not a listing row: %1)").arg(row);
    return row.mid(from + 6, to - from - 6);
}

// Letters compared by what they are, whichever joining form the printer is sent.
QString letters(const QString& text) { return text.normalized(QString::NormalizationForm_KC); }

// Adds up the paper width per code point. The length of the string would be wrong here: a wide
// character takes more than one cell, and an emoji is two QChars.
int cellsOf(const QString& text) {
    int cells = 0;
    for (const uint code : text.toUcs4()) cells += CharacterCells::of(code);
    return cells;
}

// The decoded middle columns of the listing rows of a one-line order's product name: its line
// row and the continuation rows before the portion row.
QStringList nameRows(const QStringList& lines) {
    QStringList rows;
    // Row 11 is the product row of a printout without a ticket number, as plainContent() makes it.
    // The portion row is recognised by "* ", so a test name must not contain that pair, and the
    // line needs a portion with a Latin name for the loop to stop in the right place.
    for (qsizetype i = 11; i < lines.size() && !middleOf(lines.at(i)).contains(QLatin1String("* ")); ++i)
        rows << middleOf(lines.at(i));
    return rows;
}

// The decoder's notation for the printer's Arabic prefix. It takes four letters in the decoded row
// but stands for command bytes, so it is removed before cells are counted.
const QString kKanji = QStringLiteral("{ar}");

}  // namespace

class PrinterServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theReceiptOfATwoLineOrder() {
        // The whole printout as one list, which also fixes the order of the blocks. The heading
        // "Quantity" has 8 letters and its column has room for 7 cells (92 dots at 12 each), so
        // its "y" goes to a second heading row. The Burger row shows the unit price 12.5, while
        // the tag's price appears only in the total of 29.0.
        Fixture f;
        QVERIFY(f.receipt());
        QCOMPARE(f.printed(), QStringList({
                                  "[C B 2x2] VelmoPOS",
                                  "[C] www.velmo.test",
                                  "[C] +90 212 555 0100",
                                  "[L] " + kRule,
                                  "[L] 0:5 Dec 2026 (Saturday) | 185: | 464:09:05",
                                  "[L] " + kRule,
                                  "[C B 4x4] A-17",
                                  "[L] " + kRule,
                                  "[L] 0:Quantit | 92:Product | 464:Price",
                                  "[L] 0:y | 92: | 464:",
                                  "[L] 0:2X | 92:Burger | 464:12.5",
                                  "[L] 0: | 92:* Large | 464:",
                                  "[L] 0: | 92: * Extra cheese | 464:",
                                  "[L] 0: | 92: * No onion | 464:",
                                  "[L] 0:1X | 92:Tea | 464:2.0",
                                  "[L] 0: | 92:* Glass | 464:",
                                  "feed 2",
                                  "[C] 2x item",
                                  "[L] " + kRule,
                                  "[C B 2x2] Total: 29.0",
                                  "[L] " + kRule,
                                  "[L] Thank you for choosing us",
                              }) + kCut);
        // One connection, no log event and nothing shown: a successful print leaves no trace
        // beyond the job itself.
        QCOMPARE(f.printer.connections(), 1);
        QVERIFY(f.log->events.isEmpty());
        QVERIFY(f.shown.isEmpty());
    }

    void theErrorReceiptCarriesTheTicketNumber() {
        Fixture f;
        f.record->printReceipt = false;  // printed whatever the device record says
        QVERIFY(f.errorReceipt(QStringLiteral("1042")));
        const QStringList lines = f.printed(EscPosDecoder::Text::Utf8);
        // Row 16 is the first row after the listing: 10 rows of header and headings, then 4 rows
        // for the burger and 2 for the tea. From there on the two printouts differ by the kitchen
        // notice and the rule after it.
        QCOMPARE(lines.mid(16), QStringList({
                                    "feed 2",
                                    "[C] 2x item",
                                    "[L] " + kRule,
                                    "[C B 2x2] Total: 29.0",
                                    "[L] " + kRule,
                                    "[C B 3x3] Payment was successfully received but the kitchen could not be contacted. "
                                    "Please apply to the cashier with your receipt (Ticket Number 1042)",
                                    "[L] " + kRule,
                                    "[L] Thank you for choosing us",
                                }) + kCut);
        QCOMPARE(lines.at(6), QStringLiteral("[C B 4x4] 1042"));
    }

    // A null number prints "***" and "Not Recorded"; an empty one an empty number line.
    void theOrderNumberLines_data() {
        QTest::addColumn<bool>("errorReceipt");
        QTest::addColumn<std::optional<QString>>("number");
        QTest::addColumn<QStringList>("numberLines");
        QTest::addColumn<QString>("ticketInNotice");
        // std::optional<QString>(QString()) holds a value, so it counts as an empty number and not
        // as a missing one. The number line tells the two apart, but the kitchen notice prints
        // "***" for both. The last column is not looked at for the plain receipt, which has no
        // notice.
        QTest::newRow("receipt, null") << false << std::optional<QString>() << QStringList{"[C B 4x4] ***", "[C] Not Recorded"} << "";
        QTest::newRow("receipt, empty") << false << std::optional<QString>(QString()) << QStringList{"[C B 4x4] "} << "";
        QTest::newRow("error, null") << true << std::optional<QString>() << QStringList{"[C B 4x4] ***", "[C] Not Recorded"} << "***";
        QTest::newRow("error, empty") << true << std::optional<QString>(QString()) << QStringList{"[C B 4x4] "} << "***";
    }
    void theOrderNumberLines() {
        QFETCH(bool, errorReceipt);
        QFETCH(std::optional<QString>, number);
        QFETCH(QStringList, numberLines);
        QFETCH(QString, ticketInNotice);
        Fixture f;
        QVERIFY(errorReceipt ? f.errorReceipt(number) : f.receipt(number));
        const QStringList lines = f.printed(errorReceipt ? EscPosDecoder::Text::Utf8 : EscPosDecoder::Text::Latin1);
        QCOMPARE(lines.mid(6, numberLines.size()), numberLines);
        // The rule must follow directly, which proves that no further number line was printed: it
        // is row 8 after "***" and "Not Recorded", and row 7 after an empty number.
        QCOMPARE(lines.at(6 + numberLines.size()), "[L] " + kRule);
        if (errorReceipt)
            QVERIFY(lines.contains(QStringLiteral("[C B 3x3] Payment was successfully received but the kitchen could not "
                                                  "be contacted. Please apply to the cashier with your receipt (Ticket Number %1)")
                                       .arg(ticketInNotice)));
    }

    void anEmptyBasket() {
        Fixture f;
        // Without lines the two heading rows still print and are followed at once by the feed, a
        // count of 0 and a total of 0.0. An empty basket is no reason for the print to fail.
        f.basket.clear();
        QVERIFY(f.receipt());
        const QStringList lines = f.printed();
        QCOMPARE(lines.mid(8), QStringList({"[L] 0:Quantit | 92:Product | 464:Price", "[L] 0:y | 92: | 464:", "feed 2",
                                            "[C] 0x item", "[L] " + kRule, "[C B 2x2] Total: 0.0", "[L] " + kRule,
                                            "[L] Thank you for choosing us"}) +
                                   kCut);
    }

    void aLongNameWrapsInItsColumn() {
        Fixture f;
        // The column holds 31 cells and the cut falls there even inside a word: "Grilled Chicken
        // Sandwich With F" is 31 letters, and the remaining 9, "ries Xtra", go to the next row.
        // Quantity and price stay on the first row.
        const QString name = QStringLiteral("Grilled Chicken Sandwich With Fries Xtra");  // 40 letters
        QCOMPARE(name.size(), 40);
        f.basket = {line(name, 1, 9.9, {portion(1, QStringLiteral("Menu"))}, 1)};
        QVERIFY(f.receipt());
        const QStringList lines = f.printed();
        QCOMPARE(lines.mid(10, 3), QStringList({"[L] 0:1X | 92:Grilled Chicken Sandwich With F | 464:9.9",
                                                "[L] 0: | 92:ries Xtra | 464:", "[L] 0: | 92:* Menu | 464:"}));
    }

    // Tags and portions that match nothing, prices the line lacks, unset quantities.
    void listingRowsOfOddLines() {
        Fixture f;
        // Portion id 9 is not among the line's portions. The portion row still prints, with an
        // empty name after the star, so the row count of a line does not depend on the match.
        ProductModel noQuantity = line(QStringLiteral("Water"), 0, std::nullopt, {portion(1, QStringLiteral("Bottle"))}, 9);
        // The helper can only set a number, so the quantity is cleared afterwards; unset prints as
        // "0X", and the missing price leaves its column empty.
        noQuantity.quantity.reset();
        ProductModel noName = line({}, 1, 3.0);
        noName.displayName.reset();
        f.basket = {noQuantity, noName};
        QVERIFY(f.receipt());
        QCOMPARE(f.printed().mid(10, 4), QStringList({"[L] 0:0X | 92:Water | 464:", "[L] 0: | 92:*  | 464:",
                                                      "[L] 0:1X | 92: | 464:3.0", "[L] 0: | 92:*  | 464:"}));
    }

    void turkishLettersAreFolded() {
        Fixture f;
        // Between them the three texts cover Turkish letters in both cases, including the dotted
        // capital and the dotless small i, and show that product, portion and tag names are all
        // folded to their base letters.
        f.basket = {line(QStringLiteral("\u00C7i\u011F K\u00F6fte \u015Ei\u015F"), 1, 5.0,
                         {portion(1, QStringLiteral("B\u00FCy\u00FCk \u0130\u00E7ecek"))}, 1,
                         {tag(QStringLiteral("Ac\u0131 So\u011Fan \u00D6z\u00DC\u011E\u015E\u00E7"))})};
        QVERIFY(f.receipt());
        QCOMPARE(f.printed().mid(10, 3), QStringList({"[L] 0:1X | 92:Cig Kofte Sis | 464:5.0",
                                                      "[L] 0: | 92:* Buyuk Icecek | 464:",
                                                      "[L] 0: | 92: * Aci Sogan OzUGSc | 464:"}));
    }

    // Latin-1 cannot hold the euro sign: it prints as a close letter, never failing the receipt.
    void aLetterOutsideLatin1PrintsAsACloseLetter() {
        Fixture f;
        // Two ways out for a letter Latin-1 lacks: the euro sign has a close letter and becomes
        // "E", while the three Cyrillic letters have none and become one "?" each, so the width
        // stays the same.
        f.basket = {line(QStringLiteral("Menu \u20AC5"), 1, 5.0, {portion(1, QStringLiteral("\u0427\u0430\u0439"))}, 1)};
        QVERIFY(f.receipt());
        QCOMPARE(f.printed().mid(10, 2), QStringList({"[L] 0:1X | 92:Menu E5 | 464:5.0", "[L] 0: | 92:* ??? | 464:"}));
        QVERIFY(f.log->events.isEmpty());
        QVERIFY(f.shown.isEmpty());
    }

    // The "Not Recorded" line is not folded; its Turkish letters still print.
    void anUnfoldedTurkishTextPrints() {
        // The layout is called directly with its own texts, and the order number is left unset
        // because "Not Recorded" prints only then.
        CurrentLanguageModel texts;
        texts.notRecorded = QStringLiteral("Kay\u0131t edilmedi, \u00F6deme al\u0131nd\u0131");
        ReceiptContent content;
        content.now = QDateTime(QDate(2026, 12, 5), QTime(9, 5));
        const QStringList lines = EscPosDecoder::decode(ReceiptLayout::receipt(content, texts), EscPosDecoder::Text::Latin1);
        QVERIFY2(lines.contains(QStringLiteral("[C] Kayit edilmedi, \u00F6deme alindi")), qPrintable(lines.join('\n')));
    }

    void theErrorReceiptSendsTheEuroSignAsUtf8() {
        Fixture f;
        f.basket = {line(QStringLiteral("Menu \u20AC5"), 1, 5.0)};
        QVERIFY(f.errorReceipt());
        // The same name comes out as "Menu E5" on the ordinary receipt. The error receipt is sent
        // as UTF-8 and can keep the sign.
        QVERIFY(f.printed(EscPosDecoder::Text::Utf8).contains(QStringLiteral("[L] 0:1X | 92:Menu \u20AC5 | 464:5.0")));
        // The literal is split before the 5 because a hex escape takes in every hex digit that
        // follows; \xAC5 would be read as one escape.
        QVERIFY(f.printer.jobs().last().contains("Menu \xE2\x82\xAC" "5"));
    }

    // Arabic names print in the order the paper must show them, behind the printer's Arabic
    // prefix, on both receipts: the right-to-left runs reversed, digits and Latin words in
    // their own order, brackets facing their text, marks on their letters, and a name of two
    // rows cut in reading order, so that its first row holds its first words.
    void arabicNamesPrintInTheirVisualOrder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("rows");
        // Expected rows are written left to right, as the paper shows them, with mirror() around
        // each right-to-left run. The letters are base letters, since the test compares by
        // letters().
        const QString tea = QStringLiteral("\u0634\u0627\u064A");  // shay
        // The name reads tea, blank, 2 from the right. Sent from the left that is 2, blank, and
        // then the letters of tea with the last one first.
        QTest::newRow("a digit") << tea + QStringLiteral(" 2") << QStringList{"2 " + mirror(tea)};
        QTest::newRow("a number") << QStringLiteral("برجر 250 غرام") << QStringList{mirror("غرام") + " 250 " + mirror("برجر")};
        QTest::newRow("a price") << QStringLiteral("سعر 12.50 ريال") << QStringList{mirror("ريال") + " 12.50 " + mirror("سعر")};
        QTest::newRow("Arabic-Indic digits") << tea + QStringLiteral(" \u0662\u0665\u0660")
                                             << QStringList{QStringLiteral("\u0662\u0665\u0660 ") + mirror(tea)};
        // No letter at all, yet the Arabic digits are enough for the prefix and for right-to-left
        // order: the dash comes first in reading and so ends up on the right.
        QTest::newRow("Arabic digits and signs alone") << QStringLiteral("- \u0662\u0665\u0660")
                                                       << QStringList{QStringLiteral("\u0662\u0665\u0660 -")};
        QTest::newRow("a Latin word") << QStringLiteral("برجر Burger") << QStringList{"Burger " + mirror("برجر")};
        // A number after Latin words belongs to their run, so "Chicken Burger 250" stays together
        // in its own order between the two mirrored words.
        QTest::newRow("Latin words and a number") << QStringLiteral("برجر Chicken Burger 250 غرام")
                                                  << QStringList{mirror("غرام") + " Chicken Burger 250 " + mirror("برجر")};
        // The first strong letter is Latin, so the row as a whole runs left to right and the Latin
        // words stay in front. The 2 follows Arabic words and is part of their run, which puts it
        // to the left of them.
        QTest::newRow("a Latin name first") << QStringLiteral("Chicken Burger دجاج برجر 2")
                                            << QStringList{"Chicken Burger 2 " + mirror("دجاج برجر")};
        // Reversal alone would leave both brackets facing away from the word. In a right-to-left
        // run each is swapped for its counterpart, so the paper shows "(" on the left and ")" on
        // the right.
        QTest::newRow("brackets") << tea + QStringLiteral(" (كبير)") << QStringList{"(" + mirror("كبير") + ") " + mirror(tea)};
        QTest::newRow("marks") << QStringLiteral("بَيْت 1") << QStringList{"1 " + mirror("بَيْت")};
        // A mark without a letter before it gets a no-break space to sit on. Being first in
        // reading order, the pair is sent last.
        QTest::newRow("a mark first") << QStringLiteral("\u0651") + tea << QStringList{mirror(tea) + QStringLiteral("\u00A0\u0651")};
        // The first 31 letters in reading order, up to the end of the sixth word, make the first
        // row. The blank at the cut is not dropped; it opens the second row. Cutting after the
        // reordering would put the last words on the first row.
        QTest::newRow("two rows") << QStringLiteral("برجر لحم مشوي مع جبنة شيدر وبصل مكرمل وصلصة خاصة")
                                  << QStringList{mirror("برجر لحم مشوي مع جبنة شيدر وبصل"), mirror(" مكرمل وصلصة خاصة")};
        // Each row is cut at 31 cells and then reordered by itself, so the cuts fall inside words
        // and the 4 is placed among the words of its own row, the second.
        QTest::newRow("three rows with a number") << QStringLiteral("وجبة عائلية كبيرة من البرجر المشوي مع 4 مشروبات غازية وبطاطس مقلية")
                                                  << QStringList{mirror("وجبة عائلية كبيرة من البرجر الم"),
                                                                 mirror(" مشروبات غازية وبطاطس م") + "4" + mirror("شوي مع "),
                                                                 mirror("قلية")};
        // The right-to-left mark decides the direction of the row although the first letter is
        // Latin, so the Latin name moves to the right. The mark itself is not sent.
        QTest::newRow("a Latin name in a right-to-left paragraph") << QStringLiteral("\u200FBurger برجر")
                                                                   << QStringList{mirror("برجر") + " Burger"};
    }
    void arabicNamesPrintInTheirVisualOrder() {
        QFETCH(QString, name);
        QFETCH(QStringList, rows);
        for (const bool errorReceipt : {false, true}) {
            ReceiptContent content = plainContent();
            content.lines[0].displayName = name;
            // Both printouts are built by functions of the same signature, so one pointer lets a
            // single body check the Latin-1 and the UTF-8 path.
            const auto build = errorReceipt ? &ReceiptLayout::terminalError : &ReceiptLayout::receipt;
            const QByteArray bytes = build(content, CurrentLanguageModel());
            const QStringList printed = nameRows(EscPosDecoder::decode(bytes, errorReceipt ? EscPosDecoder::Text::Utf8 : EscPosDecoder::Text::Latin1));
            QStringList expected;
            for (const QString& row : rows) expected << letters(kKanji + row);
            QStringList got;
            for (const QString& row : printed) got << letters(row);
            QCOMPARE(got, expected);
            // The width is measured without the "{ar}" notation, which fills no cells on paper. 31
            // is the width of the middle column.
            for (const QString& row : printed) QVERIFY2(cellsOf(row.mid(kKanji.size())) <= 31, qPrintable(row));
            // Every row of the name repeats the prefix, right behind the column's position.
            QCOMPARE(bytes.count(QByteArray(ReceiptLayout::kArabicPrefix)), rows.size());
            // The prefix count above covers the whole printout and works because the other texts
            // of plainContent() are Latin. Here the order is fixed: ESC $ with 5C 00 moves to dot
            // 92, FS . leaves Kanji mode, and then comes the prefix. The length 6 is given because
            // the bytes contain a zero, which would end a plain C string early.
            QVERIFY(bytes.contains(QByteArray("\x1B\x24\x5C\x00\x1C\x2E", 6) + ReceiptLayout::kArabicPrefix));
        }
    }

    // The letters are sent in the forms their neighbours give them (lam and alef as their
    // ligature), as UTF-8 behind the prefix; a mark follows its letter.
    void arabicLettersAreShaped_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sent");
        // Sent from the left: the final form of the last letter, the medial form of the middle
        // one, the initial form of the first. Forms are chosen by neighbours in reading order, so
        // shaping has to work on the text as it reads and not on the reversed row.
        QTest::newRow("final, medial, initial") << QStringLiteral("بيت") << QStringLiteral("\uFE96\uFEF4\uFE91");
        // Four letters become three characters: final meem in its isolated form (alef does not
        // join onwards), the lam-alef ligature, and the initial seen.
        QTest::newRow("lam-alef ligature") << QStringLiteral("سلام") << QStringLiteral("\uFEE1\uFEFC\uFEB3");
        QTest::newRow("isolated") << QStringLiteral("\u0634\u0627\u064A") << QStringLiteral("\uFEF1\uFE8E\uFEB7");
        // Each mark stays behind the letter it belongs to after the reversal, and it does not
        // break the joining of the letters on either side.
        QTest::newRow("marks on their letters") << QStringLiteral("بَيْت") << QStringLiteral("\uFE96\uFEF4\u0652\uFE91\u064E");
        // The joiner and the non-joiner influence the forms and are then left out of the sent
        // text: two isolated letters here, one medial letter in the next row.
        QTest::newRow("a non-joiner parts letters") << QStringLiteral("ب\u200Cب") << QStringLiteral("\uFE8F\uFE8F");
        QTest::newRow("a joiner joins them") << QStringLiteral("\u200Dب\u200D") << QStringLiteral("\uFE92");
    }
    void arabicLettersAreShaped() {
        QFETCH(QString, name);
        QFETCH(QString, sent);
        Fixture f;
        f.basket = {line(name, 1, 1.5)};
        QVERIFY(f.receipt());
        QVERIFY(f.printed().contains(QStringLiteral("[L] 0:1X | 92:{ar}") + sent + QStringLiteral(" | 464:1.5")));
        // Exact bytes around the name: position 92, Kanji mode off, the five prefix bytes, the
        // shaped letters as UTF-8, and then straight on to the position of the price, D0 01, which
        // is 0x01D0 or 464. Explicit lengths keep the zero byte in the first part.
        QVERIFY(f.printer.jobs().last().contains(QByteArray("\x1B\x24\x5C\x00\x1C\x2E\x1C\x26\x1C\x43\xFF", 11) + sent.toUtf8() +
                                                 QByteArray("\x1B\x24\xD0\x01", 4)));
    }

    // An invisible character of the Arabic blocks (the Arabic letter mark, the zero-width
    // no-break space) or a direction mark inside a Latin name changes nothing: the name prints
    // as it reads, folded, without the Arabic prefix.
    void anInvisibleMarkInALatinNameChangesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plain");
        QTest::newRow("Arabic letter mark inside") << QStringLiteral("Bur\u061Cger") << QStringLiteral("Burger");
        // A direction mark at the start is the harder case, since it could turn the whole row to
        // right-to-left and move the 12 behind the name.
        QTest::newRow("Arabic letter mark first") << QStringLiteral("\u061C12 Burger") << QStringLiteral("12 Burger");
        QTest::newRow("zero-width no-break space") << QStringLiteral("\uFEFFBur\uFEFFger 2") << QStringLiteral("Burger 2");
        QTest::newRow("right-to-left mark") << QStringLiteral("\u200FK\u00F6fte 12.50") << QStringLiteral("K\u00F6fte 12.50");
    }
    void anInvisibleMarkInALatinNameChangesNothing() {
        QFETCH(QString, name);
        QFETCH(QString, plain);
        for (const bool errorReceipt : {false, true}) {
            // The odd name is put in the product and in the first tag, because the two rows are
            // laid out with different text in front of the name.
            ReceiptContent marked = plainContent(), clean = plainContent();
            marked.lines[0].displayName = name;
            clean.lines[0].displayName = plain;
            marked.lines[0].selectedOrderTags[0].displayName = name;
            clean.lines[0].selectedOrderTags[0].displayName = plain;
            const auto build = errorReceipt ? &ReceiptLayout::terminalError : &ReceiptLayout::receipt;
            const QByteArray bytes = build(marked, CurrentLanguageModel());
            // Comparing with the printout of the plain name covers wrapping, folding and position
            // commands at once. Hex makes a difference readable when the test fails.
            QCOMPARE(bytes.toHex(' '), build(clean, CurrentLanguageModel()).toHex(' '));
            QVERIFY(!bytes.contains(QByteArray(ReceiptLayout::kArabicPrefix)));
        }
    }

    // Wide characters and marks stay within their columns on the error receipt (UTF-8, counted
    // in cells) and on the receipt (Latin-1, counted in bytes), and nothing of a name is lost.
    void wideAndCombiningNamesStayInTheirColumns_data() {
        QTest::addColumn<QString>("name");
        // These names are long enough to need more than one row; the test checks that first. This
        // one has 27 characters of two cells, so a row takes 15 of them (30 cells) and leaves one
        // cell free, as a sixteenth would need 32.
        QTest::newRow("CJK") << QStringLiteral("\u7279\u88FD\u30C1\u30FC\u30BA\u30D0\u30FC\u30AC\u30FC").repeated(3);
        QTest::newRow("Hangul") << QStringLiteral("\uCE58\uC988\uBC84\uAC70 ").repeated(5);
        QTest::newRow("emoji among letters") << QStringLiteral("Burger \U0001F354 Fries \U0001F35F Cola \U0001F964 ").repeated(2);
        // Puts a wide character at both kinds of edge. Ten pairs and an "a" fill the first row
        // with 31 cells; the second starts with the wide character and has to stop at 30, because
        // the next one would reach 32.
        QTest::newRow("wide at every edge") << QStringLiteral("a\u6C49").repeated(30);
        QTest::newRow("marks") << QStringLiteral("Cafe\u0301 Mu\u0308sli \u1EA0\u0323 ").repeated(4);
        // The mark and the no-break space it is given take one cell together, so 30 of the 40
        // letters fit on the first row.
        QTest::newRow("a mark first") << QStringLiteral("\u0301") + QString(40, QLatin1Char('e'));
        QTest::newRow("fullwidth Latin") << QStringLiteral("\uFF22\uFF55\uFF52\uFF47\uFF45\uFF52 ").repeated(4);
    }
    void wideAndCombiningNamesStayInTheirColumns() {
        QFETCH(QString, name);
        ReceiptContent content = plainContent();
        content.lines[0].displayName = name;
        const QStringList utf8 = nameRows(EscPosDecoder::decode(ReceiptLayout::terminalError(content, CurrentLanguageModel()), EscPosDecoder::Text::Utf8));
        QVERIFY(utf8.size() > 1);
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            QVERIFY2(cellsOf(utf8.at(i)) <= 31, qPrintable(utf8.at(i)));
            // The lower bound is 30 and not 31, since a wide character that does not fit leaves
            // one cell empty. The last row may be of any length.
            if (i + 1 < utf8.size()) QVERIFY2(cellsOf(utf8.at(i)) >= 30, qPrintable(utf8.at(i)));  // a row is cut only when full
        }
        QString joined = utf8.join(QString());
        if (name.startsWith(QChar(0x0301))) joined.remove(0, 1);  // the no-break space the mark prints over
        // Joining the rows must give back the name exactly, so no character, blank or mark is lost
        // or repeated at a cut.
        QCOMPARE(joined, name);
        const QByteArray latin1 = ReceiptLayout::receipt(content, CurrentLanguageModel());
        const QStringList rows = nameRows(EscPosDecoder::decode(latin1, EscPosDecoder::Text::Latin1));
        // On the Latin-1 receipt a character is one byte, so the byte count is the width. The text
        // itself is not compared here, as most of these characters have no Latin-1 form.
        for (const QString& row : rows) QVERIFY2(row.toLatin1().size() <= 31, qPrintable(row));
        QVERIFY(!rows.join(QString()).isEmpty());
    }

    // A lone surrogate half in a name prints as U+FFFD on the error receipt, as every other
    // document of the kiosk writes it, and as "?" where Latin-1 has no such character.
    void aLoneSurrogateHalfPrintsAsTheReplacementCharacter() {
        ReceiptContent content = plainContent();
        content.lines[0].displayName = QStringLiteral("Tea ") + QChar(0xD83C);
        // The lone half stands last in a right-to-left name and is therefore sent first, directly
        // behind the prefix; the check below looks for it there.
        content.lines[0].selectedOrderTags[0].displayName = QStringLiteral("\u0634\u0627\u064A ") + QChar(0xDF54);
        const QByteArray utf8 = ReceiptLayout::terminalError(content, CurrentLanguageModel());
        QVERIFY(utf8.contains("Tea \xEF\xBF\xBD"));
        QVERIFY(utf8.contains(ReceiptLayout::kArabicPrefix + QByteArray("\xEF\xBF\xBD ")));
        QVERIFY(!utf8.contains('?'));
        QVERIFY(ReceiptLayout::receipt(content, CurrentLanguageModel()).contains("Tea ?"));
    }

    // Text from the cloud, the settings and the point of sale never reaches the printer as
    // a command: every control character prints as a blank, and each printout is byte for
    // byte the one of the same texts written with those blanks.
    void hostileTextsPrintAsText_data() {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("hostile");
        QTest::addColumn<QString>("shown");
        // Takes the slot as a plain string so that it can also serve as the row's name for the
        // slots further down.
        const auto row = [](const char* tag, const char* slot, const QString& hostile, const QString& shown) {
            QTest::newRow(tag) << QString::fromLatin1(slot) << hostile << shown;
        };
        // Each family of commands in a product name.
        row("initialise", "product", QStringLiteral("A\x1b@B"), QStringLiteral("A @B"));
        row("cut", "product", QStringLiteral("A\x1dV0B"), QStringLiteral("A V0B"));
        // Built with a length because of the zero byte: A, ESC, p, 00, 19, FA, B are 7 characters.
        // FA is a printable letter in Latin-1 and stays, while 00 and 19 become two blanks.
        row("cash drawer", "product", QString::fromLatin1("A\x1bp\x00\x19\xfa" "B", 7), QStringLiteral("A p  \u00FAB"));
        row("code table", "product", QStringLiteral("A\x1bt\x12" "B"), QStringLiteral("A t B"));
        row("upside down", "product", QStringLiteral("A\x1b{\x01" "B"), QStringLiteral("A { B"));
        // \x77 is the letter w, so of this command only the leading control byte turns into a
        // blank.
        row("character size", "product", QStringLiteral("A\x1d!\x77" "B"), QStringLiteral("A !wB"));
        row("bold", "product", QStringLiteral("A\x1b" "E\x01" "B"), QStringLiteral("A E B"));
        row("underline", "product", QStringLiteral("A\x1b-\x02" "B"), QStringLiteral("A - B"));
        row("kanji mode", "product", QStringLiteral("A\x1c&B\x1c.C"), QStringLiteral("A &B .C"));
        row("real-time pulse", "product", QStringLiteral("A\x10\x14\x01\x00\x05" "B"),
            QStringLiteral("A     B"));
        row("line breaks and tab", "product", QStringLiteral("A\nB\rC\fD\tE"), QStringLiteral("A B C D E"));
        row("nul", "product", QString::fromLatin1("A\x00" "B", 3), QStringLiteral("A B"));
        // The range above 7F has control characters as well. 85, 9B and 7F each become a blank, on
        // the UTF-8 printout too.
        row("C1 controls", "product", QStringLiteral("A\u0085B\u009B" "1mC\u007F"), QStringLiteral("A B 1mC "));
        // The other places outside text comes from.
        const QString mixed = QStringLiteral("x\x1b@\x1dV0\ny");
        const QString mixedShown = QStringLiteral("x @ V0 y");
        for (const char* slot : {"portion", "tag", "tag, point-of-sale name", "web address", "phone", "ticket number",
                                 "not recorded", "heading", "item", "total", "kitchen notice", "thank you"})
            row(slot, slot, mixed, mixedShown);
    }
    void hostileTextsPrintAsText() {
        QFETCH(QString, slot);
        QFETCH(QString, hostile);
        QFETCH(QString, shown);
        for (const bool errorReceipt : {false, true}) {
            // Both sides start from the same content and differ in one slot. A slot that a
            // printout does not use, such as the kitchen notice on the ordinary receipt, leaves
            // both sides equal, which is why each slot is tried on both printouts.
            ReceiptContent attacked = plainContent(), expected = plainContent();
            CurrentLanguageModel attackedTexts, expectedTexts;
            place(slot, hostile, attacked, attackedTexts);
            place(slot, shown, expected, expectedTexts);
            const auto build = errorReceipt ? &ReceiptLayout::terminalError : &ReceiptLayout::receipt;
            const QByteArray bytes = build(attacked, attackedTexts);
            const QByteArray clean = build(expected, expectedTexts);
            const QStringList lines = EscPosDecoder::decode(bytes, errorReceipt ? EscPosDecoder::Text::Utf8 : EscPosDecoder::Text::Latin1);
            QVERIFY2(!lines.join('\n').contains(QLatin1String("??")), qPrintable(lines.join('\n')));
            // Equality with the blank version shows that the length, the wrapping and the
            // builder's own commands are all unaffected by the replaced characters.
            QCOMPARE(bytes.toHex(' '), clean.toHex(' '));
        }
    }

    // A command placed where the wrap cuts a long name cannot split: the text ends on the next
    // row as letters, and the price column keeps its own position command.
    void aCommandAtTheWrapEdgeStaysText() {
        ReceiptContent content = plainContent();
        // Thirty letters put the ESC on cell 31, the last of the row, with its parameters on the
        // next one. It has to become a blank before the cut; the row then ends in that blank, and
        // "!8B" follows as letters.
        const QString name = QString(30, QLatin1Char('n')) + QStringLiteral("\x1b!8B");
        content.lines[0].displayName = name;
        const QByteArray bytes = ReceiptLayout::receipt(content, CurrentLanguageModel());
        const QStringList lines = EscPosDecoder::decode(bytes, EscPosDecoder::Text::Latin1);
        QCOMPARE(lines.mid(11, 2), QStringList({"[L] 0:2X | 92:" + QString(30, 'n') + "  | 464:12.5", "[L] 0: | 92:!8B | 464:"}));
        // Right after the blank come ESC $ D0 01 (position 464), FS . and the price, so nothing of
        // the name runs into the builder's own command.
        QVERIFY(bytes.contains(QByteArray(30, 'n') + " " + QByteArray::fromHex("1b24d0011c2e") + "12.5"));
        QVERIFY(!bytes.contains("\x1b!8"));
    }

    // The layout sees only printable text: a control at the end of an Arabic name is a blank,
    // and the letter after it is not eaten.
    void anArabicNameWithAControlLaysOutOnlyText() {
        ReceiptContent content = plainContent();
        // The control becomes a blank first and the row is reordered afterwards: the name reads
        // tea, blank, @, so the paper gets "@ " in front of the mirrored letters.
        content.lines[0].displayName = QStringLiteral("\u0634\u0627\u064A\x1b@");
        content.lines[0].selectedOrderTags[0].displayName = QStringLiteral("\u062C\u0628\u0646\n\x1d" "V0");
        for (const bool errorReceipt : {false, true}) {
            const auto build = errorReceipt ? &ReceiptLayout::terminalError : &ReceiptLayout::receipt;
            const QByteArray bytes = build(content, CurrentLanguageModel());
            const QStringList lines = EscPosDecoder::decode(bytes, errorReceipt ? EscPosDecoder::Text::Utf8 : EscPosDecoder::Text::Latin1);
            QCOMPARE(letters(lines.at(11)), letters("[L] 0:2X | 92:{ar}@ " + mirror("\u0634\u0627\u064A") + " | 464:12.5"));
            // Row 13 is the first tag, after the name and the portion. Its leading " * " is
            // reordered together with the name and ends up on the right, and the two controls give
            // the two blanks behind V0.
            QCOMPARE(letters(lines.at(13)), letters("[L] 0: | 92:{ar}V0  " + mirror("\u062C\u0628\u0646") + " *  | 464:"));
            QVERIFY(bytes.contains(QByteArray(ReceiptLayout::kArabicPrefix) + "@ " + QStringLiteral("\uFEF1\uFE8E\uFEB7").toUtf8()));
            QVERIFY(!bytes.contains("@\x1b"));
            QCOMPARE(bytes.count("\x1dV0"), 1);  // the builder's own cut
        }
    }

    // Through the printer: a basket of hostile names reaches the paper as text.
    void aHostileBasketPrintsAsTextOnThePrinter() {
        Fixture f;
        // Each of the three name kinds carries different commands: initialise and drawer in the
        // product, cut in the portion, line feed and upside down in the tag.
        f.basket = {line(QStringLiteral("Tea\x1b@\x1bp\x00\x19"), 1, 2.0,
                         {portion(1, QStringLiteral("Cup\x1dV0"))}, 1, {tag(QStringLiteral("Milk\n\x1b{\x01"))})};
        QVERIFY(f.receipt());
        const QStringList lines = f.printed();
        QCOMPARE(lines.mid(10, 3), QStringList({"[L] 0:1X | 92:Tea @ p   | 464:2.0", "[L] 0: | 92:* Cup V0 | 464:",
                                                "[L] 0: | 92: * Milk  {  | 464:"}));
        // The job must end with the cut and contain a single one, so the cut written into the
        // portion name did not take effect earlier.
        QCOMPARE(lines.last(), QStringLiteral("cut"));
        QCOMPARE(f.printer.jobs().last().count("\x1d" "V"), 1);
    }

    void theLineCountIsLinesNotItems() {
        Fixture f;
        // Four pieces on two lines print as "2x item". The total does use the quantities: 3 x 2.0
        // + 3.5 = 9.5.
        f.basket = {line(QStringLiteral("Cola"), 3, 2.0), line(QStringLiteral("Fries"), 1, 3.5)};
        QVERIFY(f.receipt());
        const QStringList lines = f.printed();
        QVERIFY(lines.contains(QStringLiteral("[C] 2x item")));
        QVERIFY(lines.contains(QStringLiteral("[C B 2x2] Total: 9.5")));
    }

    // The unit price and the total are printed from the amount rounded to cents.
    void amountsPrintRoundedToCents() {
        Fixture f;
        f.basket = {line(QStringLiteral("Tea"), 3, 1.1)};
        // basketTotal() itself does not round: 3 x 1.1 in doubles is 3.3000000000000003. The
        // rounding happens on the way to the paper, where the amount becomes 3.3.
        QCOMPARE(PrinterService::basketTotal(f.basket), 3 * 1.1);
        QVERIFY(f.receipt());
        const QStringList lines = f.printed();
        QVERIFY(lines.contains(QStringLiteral("[L] 0:3X | 92:Tea | 464:1.1")));
        QVERIFY(lines.contains(QStringLiteral("[C B 2x2] Total: 3.3")));
        QVERIFY(!f.printer.jobs().last().contains("3.3000000000000003"));
    }

    void theTimeHasTwoDigitsEach_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("row");
        // Hours and minutes are padded, the day of the month is not: 9:05 prints as 09:05, but the
        // fifth as "5 Dec". Seconds are cut off and not rounded, so 23:55:59 stays 23:55.
        QTest::newRow("morning") << QDateTime(QDate(2026, 12, 5), QTime(9, 5)) << "0:5 Dec 2026 (Saturday) | 185: | 464:09:05";
        QTest::newRow("five to midnight") << QDateTime(QDate(2027, 1, 31), QTime(23, 55, 59))
                                          << "0:31 Jan 2027 (Sunday) | 185: | 464:23:55";
    }
    void theTimeHasTwoDigitsEach() {
        QFETCH(QDateTime, now);
        QFETCH(QString, row);
        Fixture f;
        // The lambda holds its own copy of the time, and the service asks the clock while
        // printing, so it is replaced before the receipt is made.
        f.service.clock = [now] { return now; };
        QVERIFY(f.receipt());
        QCOMPARE(f.printed().at(4), "[L] " + row);
    }

    void aPrinterThatRefusesAnswersFalseAndShowsTheDialog() {
        Fixture f;
        // The service keeps the port of the listener that has just been closed, so the connection
        // attempt is refused.
        f.printer.stop();
        QVERIFY(!f.receipt());
        QCOMPARE(f.log->events.size(), 1);
        QCOMPARE(f.log->events.first().stage, QStringLiteral("Printer Connection False"));
        // The logged text is compared as it stands, "[ip]" included: the message holds this fixed
        // word and not the printer's address.
        QCOMPARE(f.log->events.first().error, std::optional<QString>(QStringLiteral("Connection failted to: [ip]")));
        QCOMPARE(f.shown, (QStringList{"dialog: Can not connect to printer", "inAdOrHome cleared"}));
    }

    // A switched-off printer never answers: the attempt ends at the connect time-out.
    void aPrinterThatIsSwitchedOffTimesOut() {
        Fixture f;
        SilentTcpListener off;
        // Where a loopback connection cannot be kept unanswered the time-out cannot be observed,
        // so the test is skipped there and not counted as passed.
        if (!off.start()) QSKIP("this system answers every loopback connection");
        f.service.networkPort = off.port();
        // Shortened from the fixture's 3000 ms so the test ends soon. The outcome for the user is
        // the same as for a refused connection.
        f.service.connectTimeout = std::chrono::milliseconds(200);
        QVERIFY(!f.receipt());
        QCOMPARE(f.shown, (QStringList{"dialog: Can not connect to printer", "inAdOrHome cleared"}));
    }

    // Which printer a device record leads to, and what the print answers.
    void thePrinterChoice_data() {
        QTest::addColumn<bool>("hasRecord");
        QTest::addColumn<std::optional<QString>>("type");
        QTest::addColumn<bool>("hasAddress");
        QTest::addColumn<QString>("chosenName");  // empty: no USB printer chosen
        QTest::addColumn<QString>("printedOn");   // "usb", "network" or "" (not connected)
        using T = std::optional<QString>;
        // The table spells out these rules. "usb" in either case leads to the chosen USB printer,
        // which needs a name, and does not fall back to the network even if an address is stored.
        // Another type, an empty one included, leads to the network when there is an address. A
        // missing type connects to nothing, address or not.
        QTest::newRow("usb, printer chosen") << true << T("usb") << true << "TM-T20" << "usb";
        QTest::newRow("usb, none chosen") << true << T("usb") << true << "" << "";
        QTest::newRow("usb, chosen without name") << true << T("usb") << false << " " << "";
        QTest::newRow("USB in capitals is usb") << true << T("USB") << true << "TM-T20" << "usb";
        QTest::newRow("other type with address") << true << T("LAN") << true << "" << "network";
        QTest::newRow("empty type with address") << true << T("") << true << "" << "network";
        QTest::newRow("other type, no address") << true << T("LAN") << false << "" << "";
        QTest::newRow("no type, address") << true << T() << true << "" << "";
        QTest::newRow("no device record") << false << T() << false << "" << "";
    }
    void thePrinterChoice() {
        QFETCH(bool, hasRecord);
        QFETCH(std::optional<QString>, type);
        QFETCH(bool, hasAddress);
        QFETCH(QString, chosenName);
        QFETCH(QString, printedOn);
        Fixture f;
        // The address is that of the running double, so a choice of the network by mistake would
        // show up as a connection.
        f.record = hasRecord ? std::optional(device(type, hasAddress ? std::optional(f.printer.host()) : std::nullopt))
                             : std::nullopt;
        // The single blank in the data is not empty, so it passes this check and is then trimmed:
        // it stands for a printer that is chosen but has no name.
        if (!chosenName.isEmpty())
            f.chosen = UsbPrinterDevice{chosenName.trimmed(), QStringLiteral("1208"), QStringLiteral("514"), QStringLiteral("1-4")};
        const bool printed = f.receipt();
        QCOMPARE(printed, !printedOn.isEmpty());
        QCOMPARE(f.usb->written.size(), printedOn == QLatin1String("usb") ? 1 : 0);
        if (printedOn == QLatin1String("usb")) {
            QCOMPARE(f.usb->opened.first(), *f.chosen);
            QVERIFY(!f.usb->isOpen());  // closed after the print
        }
        if (printedOn == QLatin1String("network")) {
            QVERIFY(QTest::qWaitFor([&] { return f.printer.jobs().size() == 1; }, TestWait::boundMs));
            // The job begins with the command for position 0 of the first row, which shows that
            // the receipt arrived from its first byte.
            QCOMPARE(f.printer.jobs().first().left(4), QByteArray("\x1B\x24\x00\x00", 4));
        } else {
            // Gives a late connection the chance to arrive before the count is checked; otherwise
            // the zero would prove little.
            QTest::qWait(20);  // no network print follows
            QCOMPARE(f.printer.connections(), 0);
        }
        // Ending up without a printer, for whatever reason, has the same result: one log event,
        // then the dialog and the clearing.
        if (printedOn.isEmpty()) {
            QCOMPARE(f.log->eventsWithStage(QStringLiteral("Printer Connection False")).size(), 1);
            QCOMPARE(f.shown.size(), 2);
        } else {
            QVERIFY(f.log->events.isEmpty());
        }
    }

    void getPrinterTypeReadsTheStoredRecord_data() {
        QTest::addColumn<std::optional<QString>>("type");
        QTest::addColumn<int>("kind");
        // The kind follows from the stored type alone. The records of this test have no address,
        // and "network" is still reported as the network kind; "Usb" shows that case is ignored.
        QTest::newRow("usb") << std::optional<QString>("usb") << int(PrinterKind::Usb);
        QTest::newRow("Usb") << std::optional<QString>("Usb") << int(PrinterKind::Usb);
        QTest::newRow("network") << std::optional<QString>("network") << int(PrinterKind::Network);
        QTest::newRow("none") << std::optional<QString>() << int(PrinterKind::None);
    }
    void getPrinterTypeReadsTheStoredRecord() {
        QFETCH(std::optional<QString>, type);
        QFETCH(int, kind);
        Fixture f;
        f.record = device(type, std::nullopt);
        QCOMPARE(int(QCoro::waitFor(f.service.getPrinterType())), kind);
    }

    // connectDevice on a network record without ipAddress falls back to the chosen
    // printer's address; without either it does not connect.
    void connectDeviceAddresses() {
        Fixture f;
        f.record = device(QStringLiteral("network"), std::nullopt);
        // The last field is the address the fallback uses. Vendor and product are left empty, as a
        // network connection has no need of them.
        UsbPrinterDevice withAddress{QStringLiteral("P"), {}, {}, f.printer.host()};
        QVERIFY(QCoro::waitFor(f.service.connectDevice(std::nullopt, withAddress)));
        QVERIFY(!QCoro::waitFor(f.service.connectDevice(std::nullopt, std::nullopt)));
        // An address that is present but empty counts as no address, so this attempt fails like
        // the one before it.
        QVERIFY(!QCoro::waitFor(f.service.connectDevice(QString(), std::nullopt)));
    }

    // A send the printer refuses answers false without a log event or a dialog.
    void aRefusedUsbWriteAnswersFalseQuietly() {
        Fixture f;
        f.record = device(QStringLiteral("usb"), std::nullopt);
        f.chosen = UsbPrinterDevice{QStringLiteral("TM-T20"), QStringLiteral("1208"), QStringLiteral("514"), {}};
        // The port opens and fails on the write. The error path with dialog and log belongs to
        // failed connections and thrown errors, so the caller learns of this case from the false
        // answer alone.
        f.usb->writeResult = false;
        QVERIFY(!f.receipt());
        QCOMPARE(f.usb->written.size(), 1);
        QVERIFY(f.log->events.isEmpty());
        QVERIFY(f.shown.isEmpty());
    }

    void anErrorOfTheConnectionLayerTakesTheErrorPath() {
        Fixture f;
        f.record = device(QStringLiteral("usb"), std::nullopt);
        f.chosen = UsbPrinterDevice{QStringLiteral("TM-T20"), QStringLiteral("1208"), QStringLiteral("514"), {}};
        // The fake throws on opening. The error must not leave the print: it is logged under a
        // stage of its own, and its message becomes the text of the dialog in place of the usual
        // one.
        f.usb->throwOnOpen = true;
        QVERIFY(!f.receipt());
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Printer function Failed")).size(), 1);
        QCOMPARE(f.shown, (QStringList{"dialog: USB stack broken", "inAdOrHome cleared"}));
    }

    void everyPrintOpensItsOwnConnection() {
        // The connection is not kept between prints: two printouts of different kinds from one
        // service make two connections, with one job each.
        Fixture f;
        QVERIFY(f.receipt());
        QVERIFY(f.errorReceipt());
        QVERIFY(QTest::qWaitFor([&] { return f.printer.jobs().size() == 2; }, TestWait::boundMs));
        QCOMPARE(f.printer.connections(), 2);
    }

    // Out of the fixture's hands: the print reads the stored record and the basket state.
    void theKioskStateReachesTheNetworkReceipt() {
        KioskStateFixture f;
        // The record goes through the storage here and the basket through the registry's provider,
        // where the constructor put the same two lines; that is why the total is 29.0 again.
        f.store(device(QStringLiteral("network"), f.printer.host()));
        QVERIFY(f.receipt());
        const QStringList lines = f.printed();
        QVERIFY2(lines.contains(QStringLiteral("[L] 0:2X | 92:Burger | 464:12.5")), qPrintable(lines.join('\n')));
        QVERIFY(lines.contains(QStringLiteral("[C B 2x2] Total: 29.0")));
        QVERIFY(f.dialogs->messages.isEmpty());
    }

    void theChosenUsbPrinterOfTheSettingsStatePrints() {
        KioskStateFixture f;
        f.store(device(QStringLiteral("usb"), std::nullopt));
        const UsbPrinterDevice chosen{QStringLiteral("TM-T20"), QStringLiteral("1208"), QStringLiteral("514"), QStringLiteral("1-4")};
        // The chosen printer lives in the settings state and not in the device record, which
        // supplies only the type "usb". The opened device must equal it in every field.
        GVariables::settingProvider().setSelectedPrinter(chosen);
        QVERIFY(f.receipt());
        QCOMPARE(f.usb->opened, QList<UsbPrinterDevice>{chosen});
        QCOMPARE(f.usb->written.size(), 1);
    }

    // No stored record: nothing prints, the error dialog shows and inAdOrHome is cleared.
    void aFailedPrintShowsTheKiosksDialogAndClearsInAdOrHome() {
        KioskStateFixture f;
        // Set to true first, so that the false after the print can only come from the failed
        // print.
        GVariables::settingProvider().setInAdOrHome(true);
        QVERIFY(!f.receipt());
        QCOMPARE(f.dialogs->messages, QStringList{QStringLiteral("Can not connect to printer")});
        QVERIFY(!GVariables::settingProvider().inAdOrHome());
        QCOMPARE(f.printer.connections(), 0);
    }

    void theRegistryHoldsOnePrinterService() {
        // Provides the registry for the length of the test; the service is fetched from it and not
        // built here.
        TestWorld world;
        QCOMPARE(&GVariables::printerService(), &GVariables::printerService());
        // The defaults the other tests override: port 9100 and five seconds for connecting.
        QCOMPARE(GVariables::printerService().networkPort, quint16(9100));
        QCOMPARE(GVariables::printerService().connectTimeout, std::chrono::milliseconds(5000));
    }
};

// The class carries Q_OBJECT inside a .cpp, so the generated .moc has to be included below it,
// after the class is complete, or its slots would not be found.
KIOSK_TEST(PrinterServiceTest)
#include "tst_printerservice.moc"
