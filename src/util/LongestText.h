#pragma once

#include <QString>
#include <QStringList>

// The longest text; of equally long texts the later one. Empty for an empty list.
inline QString longestText(const QStringList& texts) {
    QString longest;
    for (const QString& text : texts)
        if (text.size() >= longest.size()) longest = text;
    return longest;
}
