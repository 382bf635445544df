#pragma once

#include <QObject>

// The basket lines, their totals and tax.
class BasketProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};
