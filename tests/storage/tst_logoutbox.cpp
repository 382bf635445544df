/*
 * Checks the outbox that holds log events until they are delivered, first as bytes and then as a
 * box working over a file. LogOutboxFile is fed fixtures and short hand-written texts, and what it
 * keeps, puts aside and calls clean is compared. LogOutbox is then driven by add, next and update
 * over a path in a temporary folder, and a second box opened on the same path shows what the file
 * alone would give after a restart. A box reads its file at the first call that needs it and not
 * when it is made, so an expected warning is announced between the two.
 */
#include "FullDisk.h"
#include "FileBytes.h"
#include "TestMain.h"
#include "app/LogOutbox.h"
#include "app/LogOutboxFile.h"
#include "util/JsonRead.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

namespace {

// A fixture that cannot be opened ends the whole run. An empty array would pass for an empty
// outbox file, which the reader accepts, and the failure would then show up far from its cause.
QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(KIOSK_TEST_FIXTURES "/outbox/") + name);
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// WriteOnly empties the file first, and the QFile closes as the function returns, so a box opened
// next sees all the bytes. A QVERIFY that fails here marks the test as failed but leaves only this
// function; the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// An event without a Stage gives an empty text, so it still takes its place in a compared list.
QString stageOf(const LogOutboxEntry& entry) {
    return QString::fromStdString(JsonRead::parse(entry.event).value("Stage", std::string()));
}

QStringList stagesOf(const std::vector<LogOutboxEntry>& entries) {
    QStringList stages;
    for (const LogOutboxEntry& e : entries) stages << stageOf(e);
    return stages;
}

// The padding makes an event as large as a test needs, for cuts at known distances or for filling
// a file. post is left at its default, which the tests count on as a delivery still due: they
// finish such an event by setting post to false.
LogOutboxEntry entryOf(const QString& stage, bool charge = false, qsizetype padding = 0) {
    LogOutboxEntry e;
    e.event = JsonRead::dump(Json{{"Stage", stage.toStdString()}, {"Pad", std::string(std::size_t(padding), 'p')}});
    e.charge = charge;
    return e;
}

// next(seq) gives the waiting entry that follows seq, and numbers start at 1, so the walk begins
// at 0. It takes nothing out of the box, but on a fresh box its first call is what loads the file.
QStringList stagesIn(LogOutbox& box) {
    QStringList stages;
    for (std::optional<LogOutbox::Entry> e = box.next(0); e; e = box.next(e->seq)) stages << stageOf(*e);
    return stages;
}

// The files beside the outbox, other than the outbox itself.
QStringList besides(const QTemporaryDir& dir) {
    // Hidden files are listed too, so a leftover with a leading dot would be seen. Sorting by name
    // gives the result a fixed order to compare with.
    QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    names.removeAll(QStringLiteral("log-outbox.json"));
    return names;
}

}  // namespace

// QTest runs each function X once for every row that X_data adds, and a function without such a
// partner once. The tests share no members: each box test has its own temporary folder, or a small
// disk, so they can run in any order.
class LogOutboxTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each file holds three or four events; what reads is kept in the file's order, numbered
    // afresh, and each event that does not read is named with why.
    void everyEventThatReadsIsKept_data() {
        // The values of a row are streamed in the order of these columns, and the types must match
        // exactly for QFETCH to find them.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("putAside");  // "event n: why"
        QTest::addColumn<bool>("maybeCharge");     // among what was put aside
        QTest::addColumn<bool>("clean");

        const QString basket = QStringLiteral("Sync Basket To Api");
        const QString paid = QStringLiteral("Paid Order Not Sent");
        // Where an event is cut short, its remaining text cannot rule out a charge, so the fourth
        // value is true.
        QTest::newRow("cut off inside its third event")
            << "cut-in-third-event.json" << QStringList{basket, paid} << QStringList{QStringLiteral("event 3: it is cut short")} << true
            << false;
        // The damage lies between two good events. The reader has to find the start of the third
        // event past bytes that do not parse, and "event 2" counts places in the file, not numbers
        // given to what was kept.
        QTest::newRow("one damaged byte after a charge")
            << "damaged-byte.json" << QStringList{paid, QStringLiteral("Ticket Closed")} << QStringList{QStringLiteral("event 2: it does not read")}
            << false << false;
        QTest::newRow("seq as a text") << "wrong-kind-seq.json" << QStringList{basket, paid}
                                       << QStringList{QStringLiteral("event 2: \"seq\" is not a whole number from 1 up")} << false << false;
        QTest::newRow("post as a number") << "wrong-kind-post.json" << QStringList{basket, paid}
                                          << QStringList{QStringLiteral("event 2: \"post\" is not true or false")} << false << false;
        // Here the charge flag itself cannot be read, so a charge is not ruled out; a bad seq or
        // post in the rows above leaves that answer at false.
        QTest::newRow("charge as null") << "wrong-kind-charge.json" << QStringList{basket, paid}
                                        << QStringList{QStringLiteral("event 2: \"charge\" is not true or false")} << true << false;
        // Nothing is put aside, yet the file is not clean. An empty list of what was put aside is
        // therefore not enough to call a file clean.
        QTest::newRow("version as a text") << "wrong-kind-version.json" << QStringList{basket, QStringLiteral("Print Receipt"), paid}
                                           << QStringList{} << false << false;
        // The first and last events are kept in the file's order although the second of them has
        // the lower stored seq: the reader does not sort.
        QTest::newRow("extreme seq values")
            << "extreme-seq.json" << QStringList{QStringLiteral("Largest Seq"), QStringLiteral("Lower Seq")}
            << QStringList{QStringLiteral("event 2: \"seq\" is not a whole number from 1 up"),
                           QStringLiteral("event 3: \"seq\" is not a whole number from 1 up")}
            << false << false;
    }
    void everyEventThatReadsIsKept() {
        QFETCH(QString, file);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, putAside);
        QFETCH(bool, maybeCharge);
        QFETCH(bool, clean);
        // The reader works on bytes alone and touches no file, so these rows need no folder and no
        // box.
        const LogOutboxFile::Contents contents = LogOutboxFile::read(fixture(file));
        QCOMPARE(stagesOf(contents.entries), kept);
        QStringList aside;
        for (const LogOutboxFile::PutAside& p : contents.putAside) aside << p.what + QStringLiteral(": ") + p.why;
        QCOMPARE(aside, putAside);
        QCOMPARE(contents.maybeChargePutAside(), maybeCharge);
        QCOMPARE(contents.clean(), clean);
        // Numbers run on without gaps over what was put aside: with the second of three events
        // damaged, the third event comes out with seq 2.
        for (std::size_t i = 0; i < contents.entries.size(); ++i) QCOMPARE(contents.entries[i].seq, qint64(i + 1));
        // The charge keeps what it had due.
        for (const LogOutboxEntry& e : contents.entries) {
            if (stageOf(e) != QLatin1String("Paid Order Not Sent")) continue;
            // Damage to a neighbour must not change what the charge had due. The extreme seq row
            // holds no event of this stage, so the loop passes it over.
            QVERIFY(e.charge && e.post);
            // The account id and the cloud row are compared just for the fixtures whose names
            // begin with wrong-kind.
            if (file.startsWith(QLatin1String("wrong-kind"))) QCOMPARE(e.masterUserId, std::optional<qint64>(42));
            if (file.startsWith(QLatin1String("wrong-kind"))) QVERIFY(e.cloudLog && e.cloudLog->contains(QLatin1String("closeTerminalTicket")));
        }
    }

    // What is not an outbox of this kind at all is put aside whole; a file cut before its first
    // event, or an outbox with nothing in it, loses nothing.
    void theFileAsAWhole_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("putAside");  // empty: nothing
        QTest::addColumn<bool>("maybeCharge");
        QTest::addColumn<bool>("clean");
        // The one row that is clean: closed properly and with nothing to put aside.
        QTest::newRow("an empty outbox") << QByteArray(R"({"version":1,"events":[]})") << QString() << false << true;
        // No event had begun, so nothing is lost and nothing is put aside, but the list is never
        // closed and the file is not clean.
        QTest::newRow("cut after its head") << QByteArray(R"({"version":1,"events":[)") << QString() << false << false;
        QTest::newRow("an empty file") << QByteArray() << QString() << false << false;
        // A version given as another number puts the whole file aside in one piece, its events
        // unread. The event inside says charge true, so the answer about a possible charge must be
        // true as well.
        QTest::newRow("another version") << QByteArray(R"({"version":2,"events":[{"seq":1,"charge":true}]})")
                                         << QStringLiteral("the file: it is of another form (version 2)") << true << false;
        QTest::newRow("no outbox") << QByteArray("just some words") << QStringLiteral("the file: it does not read as a log outbox") << false
                                   << false;
        // This is valid JSON but not an object with events, and it gets the same reason as plain
        // words.
        QTest::newRow("a list") << QByteArray("[1,2]") << QStringLiteral("the file: it does not read as a log outbox") << false << false;
    }
    void theFileAsAWhole() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, putAside);
        QFETCH(bool, maybeCharge);
        QFETCH(bool, clean);
        const LogOutboxFile::Contents contents = LogOutboxFile::read(bytes);
        QVERIFY(contents.entries.empty());
        QStringList aside;
        for (const LogOutboxFile::PutAside& p : contents.putAside) aside << p.what + QStringLiteral(": ") + p.why;
        // An empty text in the row stands for no piece at all, which is not the same as one piece
        // with an empty reason.
        QCOMPARE(aside, putAside.isEmpty() ? QStringList() : QStringList{putAside});
        QCOMPARE(contents.maybeChargePutAside(), maybeCharge);
        QCOMPARE(contents.clean(), clean);
    }

    // Writes three events that differ in the fields they carry, reads them back, then cuts the
    // same bytes at many places. Event 2 is a charge; event 3 has no post due but does have a
    // cloud row and an account id.
    void whatIsWrittenReadsBackClean() {
        std::vector<LogOutboxEntry> entries;
        for (int i = 1; i <= 3; ++i) {
            // arg replaces both %1 marks, so the stage of event 2 contains {"seq":2} as text. A
            // reader that looked for event starts without minding quoted text would stumble over
            // it; the ü brings in a character of more than one byte.
            LogOutboxEntry e = entryOf(QStringLiteral("Step %1 \"quoted\" {\"seq\":%1} ü").arg(i), i == 2);
            e.seq = i;
            e.post = i != 3;
            if (i == 3) e.cloudLog = QStringLiteral("{\"row\":3}");
            // The largest 64-bit number has no exact form as a double, so a detour through
            // floating point would show up as another id.
            if (i == 3) e.masterUserId = std::numeric_limits<qint64>::max();
            entries.push_back(e);
        }
        const LogOutboxFile::Contents back = LogOutboxFile::read(LogOutboxFile::write(entries));
        QVERIFY(back.clean());
        // A failed QCOMPARE leaves the function, so the loop below never indexes past the end of a
        // shorter list.
        QCOMPARE(back.entries.size(), entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            QCOMPARE(back.entries[i].event, entries[i].event);
            QCOMPARE(back.entries[i].post, entries[i].post);
            QCOMPARE(back.entries[i].cloudLog, entries[i].cloudLog);
            QCOMPARE(back.entries[i].masterUserId, entries[i].masterUserId);
            QCOMPARE(back.entries[i].charge, entries[i].charge);
        }
        // The same file with its end cut off anywhere after the first event keeps that event.
        const QByteArray whole = LogOutboxFile::write(entries);
        // The quotes inside a stage are escaped in the file, so this search cannot hit the
        // look-alike text and finds where the second event truly begins.
        const qsizetype second = whole.indexOf("{\"seq\":2,");
        // Every cut lies at or after that point, so the first event is complete each time. Steps
        // of seven bytes move the cut through keys, values and escapes without trying each length.
        for (qsizetype cut = second; cut < whole.size(); cut += 7) {
            const LogOutboxFile::Contents part = LogOutboxFile::read(whole.left(cut));
            QVERIFY2(!part.entries.empty() && stageOf(part.entries.front()).startsWith(QLatin1String("Step 1")), qPrintable(QString::number(cut)));
        }
    }

    // The old fault: a field of the wrong kind made the load fail after it had begun, and the
    // next event rewrote the file with only the events before it.
    void aDamagedFileIsKeptAsideAndTheNextEventKeepsEveryOther() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log-outbox.json"));
        const QByteArray original = fixture(QStringLiteral("wrong-kind-post.json"));
        writeFile(path, original);
        LogOutbox box(path, 500, 4 * 1024 * 1024);
        // Must come before size(), the first call that loads the file. ignoreMessage also demands
        // the warning: if it does not come, the test fails.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was not kept whole")));
        QCOMPARE(box.size(), 2);
        const std::optional<LogOutbox::LoadReport> report = box.takeLoadReport();
        QVERIFY(report);
        // Taking the report empties it, so one damaged file is told once.
        QVERIFY(!box.takeLoadReport());
        QCOMPARE(report->kept, 2);
        QCOMPARE(report->movedTo, std::optional<QString>(path + QStringLiteral(".put-aside")));
        const QString text = report->text();
        for (const QString& part : {path, QStringLiteral("2 events kept"), QStringLiteral("1 put aside"), QStringLiteral("event 2"),
                                    QStringLiteral("\"post\" is not true or false"), path + QStringLiteral(".put-aside")})
            QVERIFY2(text.contains(part), qPrintable(text));
        QVERIFY(!report->maybeChargePutAside());
        // The copy put aside is the file byte for byte, with the events that were kept still in
        // it.
        QCOMPARE(bytesOf(path + QStringLiteral(".put-aside")), original);

        box.add(entryOf(QStringLiteral("Next")));
        QCOMPARE(stagesIn(box), (QStringList{QStringLiteral("Sync Basket To Api"), QStringLiteral("Paid Order Not Sent"), QStringLiteral("Next")}));
        // A second box on the same path shows that the file now holds the two kept events and the
        // new one. That it has no load report means the damaged event is no longer in the file.
        LogOutbox again(path, 500, 4 * 1024 * 1024);
        QCOMPARE(stagesIn(again), stagesIn(box));
        QVERIFY(!again.takeLoadReport());

        // A second damaged file never takes the first one's place.
        writeFile(path, original);
        LogOutbox third(path, 500, 4 * 1024 * 1024);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was not kept whole")));
        // Loads outright, without asking for anything, and the warning announced above belongs to
        // this call.
        third.load();
        QCOMPARE(third.takeLoadReport()->movedTo, std::optional<QString>(path + QStringLiteral(".put-aside-2")));
        QCOMPARE(besides(dir), (QStringList{QStringLiteral("log-outbox.json.put-aside"), QStringLiteral("log-outbox.json.put-aside-2")}));
        QCOMPARE(bytesOf(path + QStringLiteral(".put-aside")), original);
    }

    // The fixture's first event carries the largest seq a qint64 can hold. Numbering afresh is
    // what leaves room behind it: adding one to the stored value would overflow.
    void theLargestSeqLoadsAndTheNextEventFollowsIt() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log-outbox.json"));
        writeFile(path, fixture(QStringLiteral("extreme-seq.json")));
        LogOutbox box(path, 500, 4 * 1024 * 1024);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was not kept whole")));
        // add loads the file first. Two events are kept as 1 and 2, so the new one gets 3.
        const qint64 seq = box.add(entryOf(QStringLiteral("Next")));
        QCOMPARE(seq, qint64(3));
        QCOMPARE(stagesIn(box), (QStringList{QStringLiteral("Largest Seq"), QStringLiteral("Lower Seq"), QStringLiteral("Next")}));
        // Asking for what follows the largest possible number must end the walk, not wrap round to
        // its start.
        QVERIFY(!box.next(std::numeric_limits<qint64>::max()));
    }

    // Beyond its bound the outbox keeps its newest events and every charge it can; the file as
    // it was stays aside, so nothing read is lost.
    void aFileBeyondTheBoundIsCutToItAtTheLoad() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log-outbox.json"));
        std::vector<LogOutboxEntry> entries;
        // Every thousandth event is a charge, twenty in all, from E1000 to E20000.
        for (int i = 1; i <= 20000; ++i) {
            LogOutboxEntry e = entryOf(QStringLiteral("E%1").arg(i), i % 1000 == 0);
            e.seq = i;
            entries.push_back(std::move(e));
        }
        const QByteArray original = LogOutboxFile::write(entries);
        writeFile(path, original);
        LogOutbox box(path, 500, 64 * 1024 * 1024);
        // 20000 events against a bound of 500 leave 19500 to drop.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("19500 over its bound dropped")));
        QCOMPARE(box.size(), 500);
        const QStringList stages = stagesIn(box);
        // The twenty charges and the newest 480 others, in order.
        QCOMPARE(stages.filter(QRegularExpression(QStringLiteral("^E\\d+000$"))).size(), 20);
        // Charges E1000 to E19000 take places 0 to 18. The newest 480 events without a charge are
        // E19520 to E19999, from place 19 on, and the charge E20000 comes last: 19 + 480 + 1 =
        // 500.
        QCOMPARE(stages.first(), QStringLiteral("E1000"));
        QCOMPARE(stages.at(18), QStringLiteral("E19000"));
        QCOMPARE(stages.at(19), QStringLiteral("E19520"));
        QCOMPARE(stages.last(), QStringLiteral("E20000"));
        // Every event in the file was readable, but a load that drops some for room has a report
        // too, and the file as it was is put aside.
        QCOMPARE(box.takeLoadReport()->droppedForRoom, 19500);
        QCOMPARE(bytesOf(path + QStringLiteral(".put-aside")), original);
        // The numbers of the dropped events are not used again, so the next one is 20001. The box
        // was full, so an older event has to go to keep it at 500.
        QCOMPARE(box.add(entryOf(QStringLiteral("Next"))), qint64(20001));
        QCOMPARE(box.size(), 500);
    }

    // An event is appended where the list ends and an event done is marked in place: the file
    // reads as what waits after every step, and is rewritten whole only once what is done in it
    // outweighs what waits.
    void eventsAreAppendedAndMarkedInPlace() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log-outbox.json"));
        LogOutbox box(path, 500, 4 * 1024 * 1024);
        // Compares the file as a fresh reader sees it with what the box says is waiting. It
        // returns a bool because a QVERIFY inside a lambda would leave only the lambda; the
        // callers verify the result.
        const auto fileMatchesBox = [&] {
            const LogOutboxFile::Contents contents = LogOutboxFile::read(bytesOf(path));
            if (!contents.clean()) return false;
            std::vector<LogOutboxEntry> waiting;
            for (std::optional<LogOutbox::Entry> e = box.next(0); e; e = box.next(e->seq)) waiting.push_back(*e);
            // Events done read as nothing due; the reader numbers afresh, so compare what is due.
            std::vector<LogOutboxEntry> due;
            for (const LogOutboxEntry& e : contents.entries)
                if (e.post || e.cloudLog) due.push_back(e);
            // Sizes first, since the loop indexes both lists together. The seq is left out of the
            // comparison because the reader gives its own.
            if (due.size() != waiting.size()) return false;
            for (std::size_t i = 0; i < due.size(); ++i) {
                if (due[i].event != waiting[i].event || due[i].post != waiting[i].post || due[i].cloudLog != waiting[i].cloudLog ||
                    due[i].masterUserId != waiting[i].masterUserId || due[i].charge != waiting[i].charge)
                    return false;
            }
            return true;
        };
        std::vector<qint64> seqs;
        for (int i = 1; i <= 6; ++i) {
            const QByteArray before = bytesOf(path);
            LogOutboxEntry e = entryOf(QStringLiteral("Step %1 \"quoted\" ü").arg(i), i == 2, 40);
            // Events 2, 4 and 6 have a cloud row as well as the post, and event 4 has an account
            // id, so each shape of entry is appended to the file at least once.
            if (i % 2 == 0) e.cloudLog = QStringLiteral("{\"row\":%1}").arg(i);
            e.masterUserId = i == 4 ? std::optional<qint64>(42) : std::nullopt;
            seqs.push_back(box.add(e));
            // The last two bytes of the file, ]}, close the list and the object. An append writes
            // over them and puts them back after the new event, so everything before them must be
            // unchanged.
            const QByteArray after = bytesOf(path);
            // What was there stays, up to the list's end, which follows the new event.
            if (i > 1) QVERIFY2(after.startsWith(before.chopped(2)), qPrintable(QString::number(i)));
            // The box keeps its own count of the file's size, and that count must agree with the
            // real file after each append.
            QCOMPARE(box.fileSize(), after.size());
            QVERIFY2(fileMatchesBox(), qPrintable(QString::number(i)));
        }
        // Delivered to the collector, the cloud row still due; then done; then another done.
        std::optional<LogOutbox::Entry> second = box.next(seqs[0]);
        QVERIFY(second && second->cloudLog);
        // The event stays in the box after this, because its cloud row is still due. It is done
        // once neither is left, which takes the second update below.
        second->post = false;
        const qint64 size = box.fileSize();
        box.update(*second);
        QVERIFY(fileMatchesBox());
        second->cloudLog.reset();
        box.update(*second);
        QVERIFY(fileMatchesBox());
        // Event 1 has no cloud row, so clearing post alone finishes it.
        std::optional<LogOutbox::Entry> first = box.next(0);
        first->post = false;
        box.update(*first);
        QVERIFY(fileMatchesBox());
        QCOMPARE(box.fileSize(), size);  // marked, not rewritten
        // Six were added and two are done.
        QCOMPARE(box.size(), 4);
        LogOutbox reread(path, 500, 4 * 1024 * 1024);
        QCOMPARE(stagesIn(reread), stagesIn(box));
        QVERIFY(!reread.takeLoadReport());

        // Once what is done outweighs what waits (and the floor), the file is what waits alone.
        const QString bigPath = dir.filePath(QStringLiteral("big-outbox.json"));
        LogOutbox big(bigPath, 500, 4 * 1024 * 1024);
        for (int i = 0; i < 200; ++i) big.add(entryOf(QStringLiteral("E%1").arg(i), false, 900));
        const qint64 full = big.fileSize();
        // Guards the test itself: the file must be well over the floor, or the rewrite looked for
        // below might never be reached.
        QVERIFY(full > 2 * LogOutbox::rewriteFloorBytes);
        for (int i = 0; i < 150; ++i) {
            std::optional<LogOutbox::Entry> oldest = big.next(0);
            oldest->post = false;
            big.update(*oldest);
        }
        QCOMPARE(big.size(), 50);
        // 50 of 200 events are left, about a quarter of the bytes. Asking for less than half
        // allows for events that were marked done after the last rewrite and still take up room.
        QVERIFY2(big.fileSize() < full / 2, qPrintable(QString::number(big.fileSize())));
        LogOutbox bigAgain(bigPath, 500, 4 * 1024 * 1024);
        QCOMPARE(stagesIn(bigAgain), stagesIn(big));
        QVERIFY(!bigAgain.takeLoadReport());
    }

    // A crash in the middle of an append leaves that one event cut short: the next start keeps
    // every event before it and says what it put aside.
    void anAppendCutShortLosesOnlyItsEvent() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log-outbox.json"));
        {
            // The block destroys the box before the file is read, as a restart would, so nothing
            // held in memory can help.
            LogOutbox box(path, 500, 4 * 1024 * 1024);
            box.add(entryOf(QStringLiteral("First"), true));
            box.add(entryOf(QStringLiteral("Second")));
        }
        const QByteArray two = bytesOf(path);
        {
            LogOutbox box(path, 500, 4 * 1024 * 1024);
            // The 300 bytes of padding make the third event long enough for a cut 200 bytes before
            // the end to fall inside it.
            box.add(entryOf(QStringLiteral("Third"), false, 300));
        }
        const QByteArray three = bytesOf(path);
        QVERIFY(three.startsWith(two.chopped(2)));
        // The cuts run from one byte into the append, through the third event, to a file that
        // lacks both closing bytes and then just the last one.
        for (const qsizetype cut : {two.size() - 1, two.size() + 20, three.size() - 200, three.size() - 2, three.size() - 1}) {
            writeFile(path, three.left(cut));
            LogOutbox box(path, 500, 4 * 1024 * 1024);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was not kept whole")));
            const QStringList stages = stagesIn(box);
            // Looks at the first two stages alone, because the last two cuts leave the third event
            // whole and it may be kept as well.
            QVERIFY2(stages.mid(0, 2) == (QStringList{QStringLiteral("First"), QStringLiteral("Second")}), qPrintable(QString::number(cut)));
            QVERIFY(box.takeLoadReport());
            // Clears the copy so that each round starts with the same names free.
            QFile::remove(path + QStringLiteral(".put-aside"));
        }
    }

    // A full disk: the write is refused whole, the file keeps what it held, and the failure
    // says so (once while it lasts); the events wait in memory and reach the file once there
    // is room again.
    void aFullDiskIsNamedAndCutsNothing() {
        FullDisk disk;
        // Where no small file system can be set up the test is skipped with the reason, not
        // failed.
        if (!disk.isReady()) QSKIP(qPrintable(QStringLiteral("no small file system here: ") + disk.whyNot()));
        const QString path = disk.filePath(QStringLiteral("log-outbox.json"));
        LogOutbox box(path, 500, 4 * 1024 * 1024);
        box.add(entryOf(QStringLiteral("First")));
        const QByteArray before = bytesOf(path);
        QVERIFY(!before.isEmpty());
        disk.fill();

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be written.*no space left on the disk")));
        // Larger than what the file's last block has left: an event appended there needs no room.
        box.add(entryOf(QStringLiteral("Second"), true, 8192));
        const std::optional<QString> failure = box.takeWriteFailure();
        QVERIFY(failure && failure->contains(QLatin1String("no space left on the disk")) && failure->contains(path));
        QCOMPARE(bytesOf(path), before);
        // The warning comes with each write that fails, so it is announced again. The failure
        // handed to the caller below comes once while the disk stays full.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no space left on the disk")));
        box.add(entryOf(QStringLiteral("Third")));
        QVERIFY(!box.takeWriteFailure());
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // the outbox and the filler: no half file

        disk.freeRoom();
        box.add(entryOf(QStringLiteral("Fourth")));
        QVERIFY(!box.takeWriteFailure());
        // One add was enough to bring the two earlier events to the file too, in the order they
        // were added.
        LogOutbox reread(path, 500, 4 * 1024 * 1024);
        QCOMPARE(stagesIn(reread), (QStringList{QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third"), QStringLiteral("Fourth")}));
    }
};

// The moc include below is needed because a class with Q_OBJECT is declared in a source file and
// not in a header.
KIOSK_TEST(LogOutboxTest)
#include "tst_logoutbox.moc"
