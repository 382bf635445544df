#pragma once

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

// The kiosk's modal dialogs. Each is a route on the page stack; each method completes
// when its route has closed.
class DialogService {
public:
    virtual ~DialogService() = default;

    // "No" and a tap outside close it; "yes" runs onYes, which closes the dialog itself.
    virtual QCoro::Task<void> showConfirmationDialog(QString message, std::function<void()> onYes);
};
