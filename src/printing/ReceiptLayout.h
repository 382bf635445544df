#pragma once

#include "printing/EscPosColumn.h"
#include "printing/ReceiptContent.h"

#include <QByteArray>

struct CurrentLanguageModel;
class EscPosBuilder;

// The two printouts as ESC/POS bytes: the receipt of a closed order (Latin-1) and the
// error receipt for an order the kitchen never got (UTF-8). Building throws AppError for a
// text the encoding cannot hold, so nothing half-built is ever sent.
class ReceiptLayout {
public:
    static QByteArray receipt(const ReceiptContent& content, const CurrentLanguageModel& texts);
    static QByteArray terminalError(const ReceiptContent& content, const CurrentLanguageModel& texts);

    // The middle column of a listing row for a name, made printable first: a name with Arabic
    // letters as a paragraph laid out for the paper (directions resolved, letters shaped)
    // behind the printer's Kanji-mode prefix, sent as UTF-8; any other name folded.
    static EscPosColumn checkArabic(const QString& text);

    // "5 Dec 2026 (Saturday)" and "09:05": English names, 24-hour clock.
    static QString dateText(const QDateTime& now);
    static QString timeText(const QDateTime& now);

    static constexpr char kArabicPrefix[] = "\x1C\x26\x1C\x43\xFF";  // FS &, FS C 255

private:
    static QByteArray build(const ReceiptContent& content, const CurrentLanguageModel& texts, bool errorReceipt);
    static void listing(EscPosBuilder& builder, const ProductModel& line);
};
