/*
 * Lays out both printouts through one EscPosBuilder. receipt and terminalError differ only in the
 * flag they pass to build, which writes the header, date, ticket number, listing, total and
 * closing text in paper order. Names in the listing go through checkArabic, which chooses between
 * a shaped Arabic paragraph and folded plain text; the other texts go to the builder as plain
 * text.
 */
#include "printing/ReceiptLayout.h"

#include "models/CurrentLanguageModel.h"
#include "printing/EscPosBuilder.h"
#include "printing/ReceiptText.h"

#include <QLocale>

namespace {
const QString kNoNumber = QStringLiteral("***");

// The listing rows: quantity 2 | name 8 | price 2.
QList<EscPosColumn> listingRow(const QString& left, const EscPosColumn& middle, const QString& right) {
    QList<EscPosColumn> row{EscPosColumn::text(2, left), middle, EscPosColumn::text(2, right)};
    // Set here whatever width the column came with, so the row adds up to 2 + 8 + 2 = 12.
    row[1].width = 8;
    return row;
}

QString present(const std::optional<QString>& text) { return text.value_or(QString()); }

// A display name, else the point-of-sale name, else nothing.
QString nameOf(const std::optional<QString>& displayName, const std::optional<QString>& velmoName) {
    if (displayName && !displayName->isEmpty()) return *displayName;
    return present(velmoName);
}
}  // namespace

// The prefix is copied by explicit length: sizeof counts the literal's closing zero, so one is
// taken off and five bytes remain.
EscPosColumn ReceiptLayout::checkArabic(const QString& name) {
    // Cleaned before it is laid out, so a control character can never change sides with a letter.
    const QString text = ReceiptText::printable(name);
    // Only what prints decides: an invisible mark from the Arabic blocks (U+061C, U+FEFF) in a
    // Latin name changes nothing.
    if (ReceiptText::containsArabic(ReceiptText::visible(text)))
        return EscPosColumn::paragraph(8, BidiParagraph(ReceiptText::baseForLeadingMark(text)),
                                       QByteArray(kArabicPrefix, sizeof kArabicPrefix - 1));
    // Latin-1 has no ğ, ı, İ or ş, so folding lets Turkish names through in that encoding: "Işık"
    // prints as "Isik".
    return EscPosColumn::text(8, ReceiptText::fold(text));
}

QString ReceiptLayout::dateText(const QDateTime& now) {
    // The C locale keeps the names independent of the system's language, and the quotes make the
    // parentheses literal text in the format.
    return QLocale::c().toString(now, QStringLiteral("d MMM yyyy '('dddd')'"));
}

QString ReceiptLayout::timeText(const QDateTime& now) { return QLocale::c().toString(now, QStringLiteral("HH:mm")); }

QByteArray ReceiptLayout::receipt(const ReceiptContent& content, const CurrentLanguageModel& texts) {
    return build(content, texts, false);
}

QByteArray ReceiptLayout::terminalError(const ReceiptContent& content, const CurrentLanguageModel& texts) {
    return build(content, texts, true);
}

// Writes one row for the product, one for its portion and one for each chosen tag. Only the first
// carries quantity and price, such as "2X", the name and "12.5"; a missing price leaves the column
// blank instead of showing 0.0.
void ReceiptLayout::listing(EscPosBuilder& builder, const ProductModel& line) {
    const QString quantity = QString::number(line.quantity.value_or(0)) + QLatin1Char('X');
    const QString price = line.price ? ReceiptText::amount(*line.price) : QString();
    builder.row(listingRow(quantity, checkArabic(present(line.displayName)), price));

    QString portionName;
    for (const PortionModel& portion : line.portions) {
        // Both ids must be set, otherwise an unset portion id would equal an unset current id and
        // pick a portion nobody chose.
        if (portion.id && line.currentPortionId && *portion.id == *line.currentPortionId) {
            portionName = nameOf(portion.displayName, portion.velmoName);
            break;
        }
    }
    // Printed even when no portion matched; the row then holds just the star.
    builder.row(listingRow({}, checkArabic(QStringLiteral("* ") + portionName), {}));

    for (const Tags& tag : line.selectedOrderTags)
        builder.row(listingRow({}, checkArabic(QStringLiteral(" * ") + nameOf(tag.displayName, tag.velmoName)), {}));
}

QByteArray ReceiptLayout::build(const ReceiptContent& content, const CurrentLanguageModel& texts, bool errorReceipt) {
    using ReceiptText::fold;
    // Headers, the ticket number, amounts and catalogue texts come from settings and peers:
    // the builder cleans every text and column it is given (ReceiptText::printable).
    EscPosBuilder builder(EscPosCapabilityProfile::load(QStringLiteral("default")),
                          errorReceipt ? EscPosEncoding::Utf8 : EscPosEncoding::Latin1);

    builder.text(QStringLiteral("VelmoPOS"), EscPosTextStyle::title());
    builder.text(content.headerWebAddress, EscPosTextStyle::centred());
    builder.text(content.headerPhone, EscPosTextStyle::centred());
    builder.rule();
    builder.row({EscPosColumn::text(4, dateText(content.now)), EscPosColumn::text(6, {}),
                 EscPosColumn::text(2, timeText(content.now))},
                false);
    builder.rule();
    // Only an absent number prints "***" and the not-recorded line; a number that is present but
    // empty is passed on as it is.
    builder.text(content.orderNumber.value_or(kNoNumber), EscPosTextStyle::number());
    if (!content.orderNumber) builder.text(texts.notRecorded, EscPosTextStyle::centred());
    builder.rule();
    builder.row({EscPosColumn::text(2, fold(texts.quantity)), EscPosColumn::text(8, fold(texts.products)),
                 EscPosColumn::text(2, fold(texts.price))});
    for (const ProductModel& line : content.lines) listing(builder, line);
    builder.feed(2);

    const QString count = QString::number(content.lines.size());
    const QString amount = ReceiptText::amount(content.total);
    // The error receipt has fixed English words here, the normal one takes them from the current
    // language. Three lines totalling 24 give "3x item" and "Total: 24.0" on the error receipt.
    if (errorReceipt) {
        builder.text(fold(count + QStringLiteral("x item")), EscPosTextStyle::centred());
        builder.rule();
        builder.text(fold(QStringLiteral("Total: ") + amount), EscPosTextStyle::title());
    } else {
        builder.text(fold(count + QStringLiteral("x ") + texts.item), EscPosTextStyle::centred());
        builder.rule();
        builder.text(fold(texts.total + QStringLiteral(": ") + amount), EscPosTextStyle::title());
    }
    builder.rule();
    if (errorReceipt) {
        // Unlike the headline above, an empty number also becomes "***" here, so the sentence does
        // not end up with a gap.
        const QString ticket =
            content.orderNumber && !content.orderNumber->isEmpty() ? *content.orderNumber : kNoNumber;
        QString notice = texts.kitchenConnectionErrorMessageAfterPayment;
        // Replaces every "#t" in the translated text: with ticket 42, "Order #t" reads "Order 42".
        notice.replace(QStringLiteral("#t"), ticket);
        builder.text(fold(notice), EscPosTextStyle::notice());
        if (!content.note.isEmpty()) builder.text(fold(content.note), EscPosTextStyle::centred());
        builder.rule();
    }
    builder.text(fold(texts.thankYouMessage), EscPosTextStyle::plain());
    builder.cut();
    return builder.bytes();
}
