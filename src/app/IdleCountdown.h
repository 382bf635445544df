#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <qcoro/qcorotask.h>

// The idle countdown of the root view: every press starts it again from the idle time
// (preference "idleTime", minutes, 1 when absent); 10 seconds before the end the
// session-ending dialog asks the customer to continue; at the end the kiosk prepares for
// the next customer. While the attract/settings screen is shown, after an error dialog
// (inAdOrHome), or while a sale, the failing message-server check or the settings screen holds
// it (stopCountDown) every tick restores the full length.
// An idle time of 0 or less never fires: the count only passes 10 and 0 from above.
class IdleCountdown : public QObject {
    Q_OBJECT
public:
    explicit IdleCountdown(QObject* parent = nullptr);

    // Every press: re-reads the idle time and restarts the 1-second tick.
    void restart();
    // One tick of the timer (tests call it directly).
    void tick();

    int remainingSeconds() const { return m_remaining; }
    bool running() const { return m_timer.isActive(); }

    int tickMs = 1000;
    static constexpr int warningSeconds = 10;

    // Seams: the preference, the hold flags, the dialog and the preparation for the next
    // customer. Each has a default that reads the registry.
    std::function<int()> idleMinutes;
    std::function<bool()> held;
    std::function<QCoro::Task<void>()> showDialog;
    std::function<QCoro::Task<void>()> prepareForNewCustomer;

    // The stored preference, or 1 minute when it is absent or not a number.
    static int storedIdleMinutes();

private:
    QCoro::Task<void> openDialog(int minutes);
    QCoro::Task<void> endSession();

    QTimer m_timer;
    int m_minutes = 1;
    int m_remaining = 0;
};
