#pragma once

#include "core/JournaledSale.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The sales the kiosk has begun and not yet settled, written ahead in a file of their own so
// that they outlive a stop at any moment (a crash, a power cut): a sale is written as begun
// before any terminal is asked for money, and each later step (the terminal asked, its answer
// as it came, what it reported, each step of the ticket, the end) is on the disk before the
// call that records it returns. The next start settles what it finds unsettled.
//
// The file is a journal: each step appends one line and waits for the disk; a settled sale is
// pruned, and the file is written afresh (atomically) when nothing is left in it, when it grows
// past its bound, and after every load. A sale that left lines on a ticket still open in the
// point of sale is kept until that ticket is out of the next sale's way.
//
// A file that does not read whole keeps every record that reads; the file as it was is moved
// aside beside it (never replaced, never deleted) and the load says what was kept, for the log.
class SaleJournal {
public:
    using End = JournaledSale::End;

    explicit SaleJournal(QString path);
    ~SaleJournal();
    SaleJournal(const SaleJournal&) = delete;
    SaleJournal& operator=(const SaleJournal&) = delete;

    const QString& path() const { return m_path; }

    // The journal of the registry when there is one: the terminal clients report their running
    // sale's steps to it, and have nothing to report before any sale began.
    static SaleJournal* ofThisRun();

    // Reads the file, once; every other operation does so first.
    void load();
    // What a load that did not read the file whole did with it, once; none when it read clean.
    struct LoadReport {
        QString text;
        bool maybeChargePutAside = false;
    };
    std::optional<LoadReport> takeLoadReport() { return std::exchange(m_loadReport, std::nullopt); }
    // Why the file could not be written, once for each run of failed writes.
    std::optional<QString> takeWriteFailure() { return std::exchange(m_newWriteFailure, std::nullopt); }

    // --- the running sale -----------------------------------------------------------------
    // A new sale of the order and amount (0 for cash): its id. It becomes the running sale.
    QString begin(const SaleOrder& order, qint64 cents);
    // The sale the terminal clients report for: the one begun last in this run while it runs,
    // or an earlier one whose outcome is being asked at the start.
    const QString& running() const { return m_running; }
    void setRunning(QString id) { m_running = std::move(id); }

    // The running sale's payment request is about to go to the terminal, under this id when it
    // has one before the terminal answers (CCV's RequestID).
    void askingTerminal(const QString& requestId = {});
    // The terminal named the running sale (Dojo's request id).
    void terminalRequestId(const QString& requestId);
    // An answer on one of the running sale's connections, as it came, before it is read.
    void answerReceived(QByteArrayView bytes, const QString& via = QStringLiteral("sale"));
    // What the terminal client reported for the running sale.
    void terminalReported(const CardOutcome& outcome);

    // --- a sale's ticket ------------------------------------------------------------------
    void ticketOpened(const QString& id, const Json& ticket);
    // The add-order request of line `index` (from 0) is about to go out.
    void lineSending(const QString& id, int index);
    // Its answer: the order's uid, the uids the answer lists for the whole ticket, the number.
    void lineAdded(const QString& id, int index, const QString& uid, const QStringList& ordersOnTicket,
                   const std::optional<QString>& ticketNumber);
    void linesWritten(const QString& id);
    void paySending(const QString& id);
    void payTaken(const QString& id);
    void closeSending(const QString& id);

    // --- settling -------------------------------------------------------------------------
    // The sale's end; it is pruned unless its lines may stand on a ticket still open.
    void ended(const QString& id, End end);
    // The ticket the sale left its lines on is out of the next sale's way.
    void leftoverClosed(const QString& id);

    // --- reading --------------------------------------------------------------------------
    std::optional<JournaledSale> sale(const QString& id);
    // Every sale held, oldest first; those whose state does not read are left out (named by
    // the load report).
    std::vector<JournaledSale> sales();
    // The sale other than `except` whose lines may stand on this ticket.
    std::optional<JournaledSale> ownerOfTicket(const Json& ticket, const QString& except);

    // Writes the file afresh from what it holds.
    void compact();

    // Larger files are no journal of ours: only their first this many bytes are read.
    static constexpr qint64 largestFile = 64LL * 1024 * 1024;
    // Past this size the file is written afresh.
    qint64 compactAbove = 4LL * 1024 * 1024;
    // An answer is kept up to this many bytes: no terminal's answer comes near.
    static constexpr qsizetype largestAnswer = 256 * 1024;

private:
    struct Sale {
        QString id;
        Json state;
    };
    Sale* find(const QString& id);
    void set(const QString& id, Json fields);
    void append(const QByteArray& line);
    void prune(const QString& id);
    void writeFailed(const QString& why);

    QString m_path;
    bool m_loaded = false;
    std::vector<Sale> m_sales;  // in the order begun
    QString m_running;
    std::unique_ptr<QFile> m_file;  // open for appending
    qint64 m_bytes = 0;             // the file's size as written
    bool m_startOnNewLine = false;  // the file ends inside a line (a write a stop cut short)
    std::optional<LoadReport> m_loadReport;
    bool m_writeFailing = false;
    std::optional<QString> m_newWriteFailure;
};
