#pragma once

#include "TcpPrinterDouble.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The demo's network receipt printer on 127.0.0.1: every print job becomes a text file in the
// receipts folder, laid out as the 48-column paper would show it.
class DemoReceiptPrinter : public QObject {
    Q_OBJECT
public:
    explicit DemoReceiptPrinter(QString folder, QObject* parent = nullptr);

    bool listen() { return m_printer.listen(); }
    quint16 port() const { return m_printer.port(); }
    QString folder() const { return m_folder; }
    // Every job's bytes as they came, in order.
    const QList<QByteArray>& jobs() const { return m_printer.jobs(); }
    void forgetJobs() { m_printer.forgetJobs(); }

    // The paper of a job: ESC/POS bytes (UTF-8 text when they are valid UTF-8, else Latin-1)
    // as lines of at most 48 characters; the cut shows as a dashed line ending in "8<".
    static QStringList paper(const QByteArray& job);

Q_SIGNALS:
    void receiptWritten(const QString& path);
    void receiptFailed(const QString& reason);

private:
    void onJob(const QByteArray& job);

    TcpPrinterDouble m_printer;
    QString m_folder;
    int m_written = 0;
};
