/*
 * Reads the account's id and fails without one, rather than returning the default 0.
 */
#include "models/MasterUserModel.h"

#include "util/AppError.h"

MasterUserModel MasterUserModel::fromJson(const Json& json) {
    const std::optional<qint64> id = JsonRead::integer(json, "id");
    if (!id) throw AppError(QStringLiteral("The account record has no \"id\""));
    return MasterUserModel{.id = *id};
}
