#pragma once

#include <QString>

// One customer of the soak: how they pay, how they take their order home, and whether a
// product goes through the detail dialog (portion and options) besides those added at once.
struct SoakOrder {
    enum class Payment { Cash, Ccv, Dojo, Ingenico, Worldline };

    int number = 0;  // from 1
    Payment payment = Payment::Cash;
    bool takeAway = false;
    bool throughDetail = false;

    bool byCard() const { return payment != Payment::Cash; }
    QString paymentName() const;
};
