#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

// A sale on a terminal kind whose client this build does not have: the sale ends as failed
// with a text that says so (the progress dialog shows it), and the start fails with it.
QCoro::Task<void> failWithoutPaymentClient(QString terminalKind);
