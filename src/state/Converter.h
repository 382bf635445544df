#pragma once

#include "models/UsbPrinterDevice.h"
#include "util/JsonRead.h"

#include <QColor>
#include <QList>
#include <QString>
#include <exception>
#include <optional>

class AppError;
struct ProductModel;
struct TagGroup;
struct Tags;

// Money, colour and error-text conversions, placeholders, letter folding, media links and
// file-path pieces, the printer record's JSON form and the order-tag group label.
class Converter {
public:
    virtual ~Converter() = default;

    // The amount with two decimals and the account's currency before it (or after it at
    // currency position 0); the amount alone without settings or currency. With a product
    // the amount is its price plus its current (else first) portion's price; a price text
    // that is not a number fails (AppError).
    QString getPriceWithCurrency(const std::optional<QString>& price = std::nullopt) const;
    QString getPriceWithCurrency(const ProductModel& productModel) const;

    // Six hexadecimal digits (red, green, blue) as an opaque colour; none for none and for
    // any other text, so that a screen falls back to its own colour.
    std::optional<QColor> getColorFromHex(const std::optional<QString>& hex) const;

    // The readable text of a failure: a message-server error answer gives its first error's
    // message; else its "errors" text; else the failure's own text.
    QString convertErrorText(const std::exception_ptr& error) const;
    QString convertErrorText(const AppError& error) const;
    QString convertErrorText(const Json& error) const;

    // Every "#t" replaced by the value.
    QString convertValueFromString(QString templateText, const QString& value) const;
    // Every "{qty}" replaced by the quantity, then every "{groupName}" by the name.
    QString convertMinMaxTagRequiredText(qint64 qty, const QString& groupName, QString templateText) const;
    // The twelve Turkish letters folded to their plain Latin forms; all else unchanged.
    QString convertUtf8ToLatin1(QString text) const;
    // The tags' ids in ascending order; a tag without an id fails (AppError).
    QList<qint64> getTagIdsFromTagList(const QList<Tags>& tags) const;
    // Every "#{}" removed, then every "|#|" turned into a double quote.
    QString htmlStringDecode(QString text) const;

    // The media store's link of a cloud path: the base URL (setting "media/imageBaseUrl"), the
    // preference "masterUserId", "/" and the path. Fails (AppError) without either.
    QString getImageLinkFromPath(const QString& path) const;
    // The last piece of the path at "/". A piece that could leave the media folder, or that
    // names another file on another system (isPortableFileName), fails (AppError).
    std::optional<QString> getFileNameFromFilePath(const std::optional<QString>& path) const;
    // The first piece of the path at "/".
    std::optional<QString> getFileFolderFromFilePath(const std::optional<QString>& path) const;

    Json getJsonFromPrinterDevice(const UsbPrinterDevice& printer) const { return printer.toJson(); }
    std::optional<UsbPrinterDevice> getPrinterDeviceFromJson(const std::optional<Json>& map) const;

    // "(min:1 max:3)" from the current catalogue's texts, lower case; "" without limits.
    QString getTagGroupMaxMinValue(const std::optional<TagGroup>& group) const;

    // Now (UTC) plus 23 hours 50 minutes, in milliseconds since 1970: a token's expiry.
    qint64 getCurrentTimeTokenExpireUnixTimeStamp() const;

private:
    static QString _getPrice(const std::optional<QString>& price, const ProductModel* product);
    QString withCurrency(const QString& amount) const;
};
