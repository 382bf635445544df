#pragma once

#include <QObject>
#include <QString>
#include <optional>

// The logic behind the menu layouts.
class MenuViewModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The asset path of the picture of one allergen id (an entry of a product's allergen list);
    // none for an id that is not a known allergen.
    static std::optional<QString> getAllergenPathFromId(const QString& id);
    // The same for QML: an empty text for none.
    Q_INVOKABLE QString allergenPath(const QString& id) const { return getAllergenPathFromId(id).value_or(QString()); }
};
