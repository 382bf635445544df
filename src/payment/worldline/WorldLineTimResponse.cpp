#include "payment/worldline/WorldLineTimResponse.h"

#include "util/JsonFields.h"

#include <QHash>

namespace {
using JsonFields::field;
// The answer is read from the gateway's text form; the fields give its logged JSON form.
constexpr auto answerFields = std::tuple{field("display", &WorldLineTimResponse::display), field("status", &WorldLineTimResponse::status),
                                         field("other", &WorldLineTimResponse::other)};
}  // namespace

WorldLineTimResponse WorldLineTimResponse::fromText(const QString& text) {
    const QStringList fields = text.split(QLatin1Char(';'));
    QHash<QString, QStringList> values;
    WorldLineTimResponse response;
    qsizetype i = 0;
    for (; i + 1 < fields.size(); i += 2) values[fields.at(i)].append(fields.at(i + 1));
    if (i < fields.size()) response.other.append(fields.at(i));
    response.display = values.value(QStringLiteral("display"));
    // Values of a key named "other" come first, a key left without a value last.
    if (values.contains(QStringLiteral("other"))) response.other = values.value(QStringLiteral("other")) + response.other;
    const auto status = values.constFind(QStringLiteral("status"));
    if (status != values.constEnd()) response.status = status->first();
    return response;
}

Json WorldLineTimResponse::toJson() const { return JsonFields::write(*this, answerFields); }
