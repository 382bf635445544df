#pragma once

#include "core/GVariables.h"
#include "db/DatabaseHelper.h"
#include "models/LanguageModel.h"
#include "util/WaitForTask.h"

#include <QList>

// Stores customer languages as a synchronisation does: each with its code (none: no
// language record) and its "dine in" and "take away" texts.
struct CustomerLanguageRow {
    qint64 id;
    const char* code;
    const char* dineIn;
    const char* takeAway;
};
inline void storeCustomerLanguages(const QList<CustomerLanguageRow>& rows) {
    LanguageModel model;
    QList<CustomerLanguages> customers;
    for (const CustomerLanguageRow& row : rows) {
        CustomerLanguages c;
        c.id = row.id;
        c.languageId = row.id;
        Json texts = Json::object();
        texts["dineIn"] = row.dineIn;
        texts["takeAway"] = row.takeAway;
        c.strings = Json(texts.dump());
        if (row.code) {
            Language language;
            language.id = row.id;
            language.languagecode = QLatin1String(row.code);
            language.languageflag = QLatin1String(row.code) + QStringLiteral(".png");
            c.language = language;
        }
        customers.append(c);
    }
    model.customerLanguages = customers;
    waitForTask(GVariables::dbHelper().updateLanguages(model));
}
