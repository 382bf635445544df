#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// What the main screen's frame shows: the theme's background and whether the basket button
// floats over it (only while the basket holds a line).
class MainScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY changed)
    Q_PROPERTY(bool showsBasketButton READ showsBasketButton NOTIFY changed)

public:
    explicit MainScreenModel(QObject* parent = nullptr);

    QColor backgroundColor() const;
    bool showsBasketButton() const;

Q_SIGNALS:
    void changed();
};
