#pragma once

#include "util/JsonRead.h"

#include <QString>

// A record written as text the way a pay document carries a card answer: "{key: value, ...}",
// nested records and lists alike, texts without quotes, a missing value as null.
QString recordText(const Json& record);
