#pragma once

#include "models/ProductModel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Everything one printout shows, read once when the print starts.
struct ReceiptContent {
    QList<ProductModel> lines;  // the basket lines in basket order
    double total = 0.0;         // the basket total without tax
    std::optional<QString> orderNumber;  // the point of sale's ticket number
    QDateTime now;
    QString headerWebAddress;
    QString headerPhone;
    QString note;  // the error receipt's line under its notice, when there is one
};
