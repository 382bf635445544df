#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The floating basket button: its badge counts the basket lines (not units), and a tap opens
// the basket sheet.
class BasketButtonModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY changed)

public:
    explicit BasketButtonModel(QObject* parent = nullptr);

    int count() const;
    Q_INVOKABLE void open();

Q_SIGNALS:
    void changed();
};
