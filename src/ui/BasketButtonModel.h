#pragma once

#include <QObject>
#include <functional>
#include <qcoro/qcorotask.h>

// The floating basket button: its badge counts the basket lines (not units), and a tap opens
// the basket sheet. The settings state hears that the basket is in use while the sheet is open.
class BasketButtonModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY changed)

public:
    explicit BasketButtonModel(QObject* parent = nullptr);

    int count() const;
    Q_INVOKABLE void open();
    // The tap: setInBasket(true), the sheet until it closes, then setInBasket(false). Without a
    // sheet the tap does nothing.
    QCoro::Task<void> openSheet();

    // Opens the basket sheet and completes when it has closed; none until the sheet exists.
    static std::function<QCoro::Task<void>()> basketSheet;

Q_SIGNALS:
    void changed();
};
