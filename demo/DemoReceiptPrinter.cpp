/*
 * Saves each print job as a text receipt in the folder. The jobReceived signal brings the bytes to
 * onJob, which has paper lay them out and then writes the file. paper decodes the ESC/POS bytes
 * into entries and turns these into lines, with row placing column text and aligned the rest. A
 * signal then reports the saved path or the reason for the failure.
 */
#include "DemoReceiptPrinter.h"

#include "EscPosDecoder.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <cmath>

namespace {

constexpr int columns = 48;
constexpr double dotsPerColumn = 558.0 / columns;

bool isUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);  // decoding happens on the conversion
    Q_UNUSED(text);
    return !decoder.hasError();
}

// An odd gap leaves the spare space on the right: a centred text of 5 leaves 43, so 21 spaces go
// in front.
QString aligned(const QString& text, QChar alignment) {
    const QString cut = text.left(columns);
    const qsizetype room = columns - cut.size();
    if (alignment == QLatin1Char('C')) return QString(room / 2, QLatin1Char(' ')) + cut;
    if (alignment == QLatin1Char('R')) return QString(room, QLatin1Char(' ')) + cut;
    return cut;
}

// "0:2X | 92:Cola | 464:2.80": each column's text at its dot position.
QString row(const QString& columnsText) {
    QString line;
    for (const QString& column : columnsText.split(QStringLiteral(" | "))) {
        const qsizetype colon = column.indexOf(QLatin1Char(':'));
        bool ok = false;
        const int dots = column.left(colon).toInt(&ok);
        if (colon < 0 || !ok) {
            line += column;
            continue;
        }
        // Dots round to the nearest character: 92 gives 7.91, so 8, and 464 gives 39.91, so 40. A
        // position past the paper stops at 48, where the final cut drops its text.
        const int at = std::min<int>(columns, int(std::lround(dots / dotsPerColumn)));
        // Text that already reaches the position stays, and one space sets the next column apart.
        if (line.size() < at) line += QString(at - line.size(), QLatin1Char(' '));
        else if (!line.isEmpty()) line += QLatin1Char(' ');
        line += column.mid(colon + 1);
    }
    return line.left(columns);
}

}  // namespace

DemoReceiptPrinter::DemoReceiptPrinter(QString folder, QObject* parent) : QObject(parent), m_folder(std::move(folder)) {
    connect(&m_printer, &TcpPrinterDouble::jobReceived, this, &DemoReceiptPrinter::onJob);
}

QStringList DemoReceiptPrinter::paper(const QByteArray& job) {
    static const QRegularExpression styled(QStringLiteral("^\\[([LCR?])[^\\]]*\\] ?(.*)$"));
    static const QRegularExpression columnStart(QStringLiteral("^\\d+:"));
    const QStringList decoded = EscPosDecoder::decode(job, isUtf8(job) ? EscPosDecoder::Text::Utf8 : EscPosDecoder::Text::Latin1);
    QStringList lines;
    for (const QString& entry : decoded) {
        if (entry == QLatin1String("lf")) {
            lines << QString();
        } else if (entry.startsWith(QLatin1String("feed "))) {
            for (int i = 0, n = std::min(entry.mid(5).toInt(), 10); i < n; ++i) lines << QString();
        } else if (entry.startsWith(QLatin1String("cut"))) {
            // 23 pairs make 46 characters, and the scissors fill the last two of 48.
            lines << QStringLiteral("- ").repeated(columns / 2 - 1) + QStringLiteral("8<");
        } else if (const QRegularExpressionMatch m = styled.match(entry); m.hasMatch()) {
            const QString text = m.captured(2);
            lines << (columnStart.match(text).hasMatch() ? row(text) : aligned(text, m.captured(1).at(0)));
        }
        // Anything else is a command the paper does not show.
    }
    return lines;
}

void DemoReceiptPrinter::onJob(const QByteArray& job) {
    if (job.isEmpty()) return;  // a connection that printed nothing
    QDir().mkpath(m_folder);
    // The running number keeps names apart when two jobs arrive within one second.
    const QString name = QStringLiteral("receipt-%1-%2.txt")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
                             .arg(++m_written, 3, 10, QLatin1Char('0'));
    const QString path = QDir(m_folder).filePath(name);
    // The text goes to a temporary file that takes the final name on commit, so a failed write
    // leaves no half receipt and shows as a failed commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        Q_EMIT receiptFailed(file.errorString());
        return;
    }
    file.write(paper(job).join(QLatin1Char('\n')).toUtf8() + '\n');
    if (!file.commit()) {
        Q_EMIT receiptFailed(file.errorString());
        return;
    }
    Q_EMIT receiptWritten(path);
}
