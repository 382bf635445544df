#pragma once

#include <QObject>

// The state of the running payment.
class PaymentProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};
