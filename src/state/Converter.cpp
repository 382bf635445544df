/*
 * Turns stored values into what the kiosk shows or passes on: priced labels, colours, failure
 * texts, filled templates, media links and file names. The class keeps no state; currency, label
 * words and the account id are read from the shared registry on each call, so a result reflects
 * what is held at that moment. Both price forms go through one amount step and one currency step,
 * and the error forms narrow down to one shared rule over a JSON body. Input that cannot be
 * converted gives none in some methods and throws AppError in others, so callers must know which
 * applies.
 */
#include "state/Converter.h"

#include "core/GVariables.h"
#include "core/KioskConfig.h"
#include "core/SPService.h"
#include "models/ProductModel.h"
#include "models/TagGroup.h"
#include "models/Tags.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"
#include "util/AppError.h"
#include "util/PortableFileName.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Fixed notation with a point whatever the system locale: 3.5 becomes "3.50".
QString twoDecimals(double value) { return QString::number(value, 'f', 2); }

// The first error's message of a message-server error answer; none when the value is not
// such an answer or holds no error. Any reading failure counts as not such an answer.
std::optional<QString> messageServerErrorText(const Json& value) {
    try {
        if (!value.is_object()) return std::nullopt;
        const std::optional<Json> errors = JsonRead::array(value, "errors");
        // An empty list is not a recognised answer, so errorText moves on to its next rule.
        if (!errors || errors->empty()) return std::nullopt;
        // The check covers the whole list although only the first entry supplies the text, so a
        // failed check further down also rejects the answer.
        for (const Json& e : *errors) JsonRead::requireObject(e, "errors");
        const Json& first = errors->front();
        // The inner message wins over the outer one. The two keys differ in case, "Message" inside
        // and "message" outside.
        if (const std::optional<Json> inner = JsonRead::object(first, "innerException"))
            if (std::optional<QString> message = JsonRead::text(*inner, "Message")) return message;
        if (std::optional<QString> message = JsonRead::text(first, "message")) return message;
        // An answer with errors but no message still yields a text, so errorText stops here and
        // does not reach the caller's fallback.
        return QStringLiteral("Error");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The error's "errors" member when it is a text.
std::optional<QString> errorsText(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    auto it = value.find("errors");
    if (it == value.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// Shared by every form: the JSON rules, then the given fallback text.
QString errorText(const Json& value, const QString& ownText) {
    // An empty text counts as missing at both steps, so the next rule gets its turn.
    if (std::optional<QString> text = messageServerErrorText(value); text && !text->isEmpty()) return *text;
    if (std::optional<QString> text = errorsText(value); text && !text->isEmpty()) return *text;
    return ownText;
}

}  // namespace

// Without a product the price text is converted; with one the text is ignored and the amount comes
// from the product.
QString Converter::_getPrice(const std::optional<QString>& price, const ProductModel* product) {
    if (!product) {
        if (!price) return QStringLiteral("0.00");
        bool ok = false;
        // Outer blanks are dropped and the number is read with a decimal point: " 4.5 " gives
        // "4.50", while "4,50" fails.
        const double value = price->trimmed().toDouble(&ok);
        if (!ok) throw AppError(QStringLiteral("\"%1\" is not a price").arg(*price));
        return twoDecimals(value);
    }
    // Stays 0 for a product without portions; an unset portion price counts as 0 too.
    double portion = 0.0;
    const auto current = std::find_if(product->portions.cbegin(), product->portions.cend(),
                                      [&](const PortionModel& p) { return p.id == product->currentPortionId; });
    if (current != product->portions.cend())
        portion = current->price.value_or(0.0);
    else if (!product->portions.isEmpty())
        portion = product->portions.first().price.value_or(0.0);
    // Rounding happens once, after the sum: a price of 8.5 with a portion of 1.25 gives "9.75".
    return twoDecimals(product->price.value_or(0.0) + portion);
}

QString Converter::getPriceWithCurrency(const std::optional<QString>& price) const {
    return withCurrency(_getPrice(price, nullptr));
}

QString Converter::getPriceWithCurrency(const ProductModel& productModel) const {
    return withCurrency(_getPrice(std::nullopt, &productModel));
}

QString Converter::withCurrency(const QString& amount) const {
    const std::optional<SettingsModel>& settings = GVariables::settingProvider().settingsModel();
    if (!settings || !settings->generalSettings.currency) return amount;
    const QString& currency = *settings->generalSettings.currency;
    // Only position 0 puts the currency behind the amount; with any other value it goes in front.
    if (settings->generalSettings.currencyPosition == 0) return amount + QLatin1Char(' ') + currency;
    return currency + QLatin1Char(' ') + amount;
}

// The pattern wants bare digits, so a text with a leading "#" or with eight digits gives none.
std::optional<QColor> Converter::getColorFromHex(const std::optional<QString>& hex) const {
    if (!hex) return std::nullopt;
    static const QRegularExpression sixHexDigits(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    if (!sixHexDigits.match(*hex).hasMatch()) return std::nullopt;
    // The mask fills the alpha byte: "FF8000" becomes 0xFFFF8000.
    return QColor::fromRgba(0xFF000000u | hex->toUInt(nullptr, 16));
}

// The fallback is the bare text for a JSON string, without its quotes, and the serialised JSON for
// anything else.
QString Converter::convertErrorText(const Json& error) const {
    return errorText(error, error.is_string() ? QString::fromStdString(error.get<std::string>()) : JsonRead::dump(error));
}

// The body is searched first; the error's own text is used when there is no body or it holds
// nothing readable.
QString Converter::convertErrorText(const AppError& error) const {
    if (error.body()) return errorText(*error.body(), error.text());
    return error.text();
}

// Rethrowing is how the type behind the pointer is found. AppError has to be caught before the
// catch-all, or its body would not be searched. A null pointer gives an empty text.
QString Converter::convertErrorText(const std::exception_ptr& error) const {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const AppError& e) {
        return convertErrorText(e);
    } catch (...) {
        return AppError::textOf(std::current_exception());
    }
    return {};
}

QString Converter::convertValueFromString(QString templateText, const QString& value) const {
    return templateText.replace(QStringLiteral("#t"), value);
}

// Because the quantity goes in first, a group name that itself contains "{qty}" is shown as it is.
QString Converter::convertMinMaxTagRequiredText(qint64 qty, const QString& groupName, QString templateText) const {
    return templateText.replace(QStringLiteral("{qty}"), QString::number(qty)).replace(QStringLiteral("{groupName}"), groupName);
}

// Characters outside the table stay, so the result can still hold letters beyond Latin-1.
QString Converter::convertUtf8ToLatin1(QString text) const {
    static const std::pair<char16_t, char16_t> folds[] = {
        {u'\u00E7', u'c'}, {u'\u00C7', u'C'}, {u'\u011F', u'g'}, {u'\u011E', u'G'}, {u'\u0131', u'i'}, {u'\u0130', u'I'},
        {u'\u00F6', u'o'}, {u'\u00D6', u'O'}, {u'\u015F', u's'}, {u'\u015E', u'S'}, {u'\u00FC', u'u'}, {u'\u00DC', u'U'},
    };
    for (const auto& [from, to] : folds) text.replace(QChar(from), QChar(to));
    return text;
}

// Sorting makes the result independent of the order of choosing: tags 7, 3, 5 give 3, 5, 7.
// Duplicates stay.
QList<qint64> Converter::getTagIdsFromTagList(const QList<Tags>& tags) const {
    QList<qint64> ids;
    ids.reserve(tags.size());
    for (const Tags& tag : tags) {
        if (!tag.id) throw AppError(QStringLiteral("A chosen order tag has no id"));
        ids.append(*tag.id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Removing first matters: "|#{}#|" shrinks to "|#|" and then becomes a quote.
QString Converter::htmlStringDecode(QString text) const {
    return text.remove(QStringLiteral("#{}")).replace(QStringLiteral("|#|"), QStringLiteral("\""));
}

QString Converter::getImageLinkFromPath(const QString& path) const {
    QString base = KioskConfig::text(KioskSetting::MediaImageBaseUrl);
    if (base.isEmpty()) throw AppError(QStringLiteral("No media store address is configured (media/imageBaseUrl)"));
    // Lets the setting be written with or without its last slash: "img" or "img/", account 12 and
    // path "a/b.png" both give "img/12/a/b.png".
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    const std::optional<qint64> masterUserId = GVariables::spService().getMasterUserId();
    if (!masterUserId) throw AppError(QStringLiteral("The account of this kiosk is not known yet"));
    return base + QString::number(*masterUserId) + QLatin1Char('/') + path;
}

std::optional<QString> Converter::getFileNameFromFilePath(const std::optional<QString>& path) const {
    if (!path) return std::nullopt;
    // "a/b/c.png" gives "c.png"; a path without a slash is taken whole.
    const QString name = path->section(QLatin1Char('/'), -1);
    // The name becomes a file in the media folder; it must not point anywhere else, on any system.
    if (!isPortableFileName(name))
        throw AppError(QStringLiteral("\"%1\" does not end in a usable file name").arg(*path));
    return name;
}

// "menu/12/a.png" gives "menu"; a path that starts with a slash gives an empty text.
std::optional<QString> Converter::getFileFolderFromFilePath(const std::optional<QString>& path) const {
    if (!path) return std::nullopt;
    return path->section(QLatin1Char('/'), 0, 0);
}

std::optional<UsbPrinterDevice> Converter::getPrinterDeviceFromJson(const std::optional<Json>& map) const {
    if (!map) return std::nullopt;
    return UsbPrinterDevice::fromJson(*map);
}

QString Converter::getTagGroupMaxMinValue(const std::optional<TagGroup>& group) const {
    if (!group) return {};
    const CurrentLanguageModel& texts = GVariables::languageProvider().currentLanguage();
    // Unset limits count as 0, and a limit below 1 is left out of the label: minimum 0 with
    // maximum 3 gives "(max:3)".
    const qint64 min = group->min.value_or(0);
    const qint64 max = group->max.value_or(0);
    const QString minPart = min >= 1 ? texts.min + QLatin1Char(':') + QString::number(min) : QString();
    const QString maxPart = max >= 1 ? texts.max + QLatin1Char(':') + QString::number(max) : QString();
    QString label;
    if (!minPart.isEmpty() && !maxPart.isEmpty())
        label = QLatin1Char('(') + minPart + QLatin1Char(' ') + maxPart + QLatin1Char(')');
    else if (!minPart.isEmpty() || !maxPart.isEmpty())
        label = QLatin1Char('(') + minPart + maxPart + QLatin1Char(')');
    // Lowers the whole label, the catalogue's own words included.
    return label.toLower();
}

qint64 Converter::getCurrentTimeTokenExpireUnixTimeStamp() const {
    return QDateTime::currentDateTimeUtc().addSecs(85800).toMSecsSinceEpoch();
}
