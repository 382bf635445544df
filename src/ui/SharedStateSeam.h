#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

// The fields of the shared state holders that the common dialogs, the toast and the idle
// countdown read and write, in one narrow place. It keeps them itself until the settings,
// payment and basket holders carry them; then each member forwards to its holder.
class SharedStateSeam : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static SharedStateSeam& instance();
    // Back to the start values (tests).
    void reset();

    // Settings state: the idle hold flags.
    bool inAdOrHome() const { return m_inAdOrHome; }
    void setInAdOrHome(bool value);  // notifies every time
    bool stopCountDown() const { return m_stopCountDown; }
    void updateStopCountDown(bool value);  // notifies on change

    // Settings state: the synchronisation progress.
    QString updateHintText;
    int currentDownload = 0;
    bool mediaDownloading = false;
    int receivedValue = 0;
    QString downloadTotalMediaLength;
    void notify() { Q_EMIT settingsChanged(); }

    // Payment state: the receipt channel.
    bool smsSelected() const { return m_sms; }
    bool emailSelected() const { return m_email; }
    void selectSms(bool value);
    void selectEmail();

    // Basket size (the delete dialog's tests and the new-customer preparation).
    int basketLines = 0;

    // Makes the kiosk ready for the next customer: first language, empty basket, attract
    // screen as the only page (after popping the top page when asked).
    std::function<QCoro::Task<void>(bool popBeforePushing)> prepareForNewCustomer;
    QCoro::Task<void> runPrepareForNewCustomer(bool popBeforePushing);

Q_SIGNALS:
    void settingsChanged();
    void paymentChanged();

private:
    bool m_inAdOrHome = false;
    bool m_stopCountDown = false;
    bool m_sms = false;
    bool m_email = false;
};
