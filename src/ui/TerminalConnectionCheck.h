#pragma once

#include "core/CountdownHold.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <qcoro/qcorotask.h>

class RouteHandle;

// The message-server check: probes the stored message-server connection at once and then
// every intervalMs for the rest of the run. While the probe fails the check holds the idle
// countdown and a blocking error dialog without buttons stays open; the next probe that
// succeeds closes that dialog by its own route and releases the check's hold (not the holds of
// others: a sale's, the settings screen's). When a new page stack removes the
// dialog while the server still does not answer, it opens again on top. One check per
// process: every start of the splash screen runs it once more, but only one timer ever runs.
class TerminalConnectionCheck : public QObject {
    Q_OBJECT
public:
    explicit TerminalConnectionCheck(QObject* parent = nullptr);

    // Runs the check once and starts the periodic timer unless it runs already.
    void start();
    // One run: nothing while a payment runs, before the settings form was saved once or while
    // an earlier run's probe is still under way. Never fails.
    QCoro::Task<void> checkStatus();

    bool timerRunning() const { return m_timer.isActive(); }
    // No further runs by the timer; a probe already out still ends as usual.
    void stop() { m_timer.stop(); }
    bool probing() const { return m_probing; }
    // The error dialog this check opened, while it is open.
    RouteHandle* dialog() const { return m_dialog; }

    int intervalMs = 30000;

private:
    void onProbeSucceeded();
    void onProbeFailed();
    void openDialog();
    void onDialogGone();

    QTimer m_timer;
    QPointer<RouteHandle> m_dialog;
    CountdownHold m_countdownHold;
    // The dialog interrupted an order: closing it gives the countdown back to that order.
    bool m_releaseHoldOnClose = false;
    bool m_probing = false;
    bool m_closingDialog = false;
};
