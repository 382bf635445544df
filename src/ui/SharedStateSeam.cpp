/*
 * Keeps one process-wide set of flags and counters and tells listeners when a setter has written
 * to it. Settings and payment changes have separate signals, so a listener to one is not woken by
 * the other. A direct write to a public field stays silent until notify() is called.
 */
#include "ui/SharedStateSeam.h"

#include "app/GVariables.h"
#include "app/NavigationService.h"
#include "ui/KioskScreens.h"

SharedStateSeam& SharedStateSeam::instance() {
    static SharedStateSeam* seam = new SharedStateSeam;  // lives for the run
    return *seam;
}

void SharedStateSeam::reset() {
    // reset() emits nothing, so a view keeps showing the old values until the next notification.
    m_inAdOrHome = m_stopCountDown = m_sms = m_email = false;
    updateHintText.clear();
    currentDownload = 0;
    mediaDownloading = false;
    receivedValue = 0;
    downloadTotalMediaLength.clear();
    basketLines = 0;
    prepareForNewCustomer = nullptr;
}

void SharedStateSeam::setInAdOrHome(bool value) {
    m_inAdOrHome = value;
    Q_EMIT settingsChanged();
}

void SharedStateSeam::updateStopCountDown(bool value) {
    if (m_stopCountDown == value) return;
    m_stopCountDown = value;
    Q_EMIT settingsChanged();
}

void SharedStateSeam::selectSms(bool value) {
    m_sms = value;
    m_email = false;
    Q_EMIT paymentChanged();
}

void SharedStateSeam::selectEmail() {
    m_sms = false;
    m_email = true;
    Q_EMIT paymentChanged();
}

QCoro::Task<void> SharedStateSeam::runPrepareForNewCustomer(bool popBeforePushing) {
    if (prepareForNewCustomer) {
        // A set function replaces the whole fallback below, the emptied basket and the navigation
        // included.
        co_await prepareForNewCustomer(popBeforePushing);
        co_return;
    }
    // Until the calculations carry it: empty basket, attract screen as the only page.
    basketLines = 0;
    NavigationService& nav = GVariables::navigator();
    if (popBeforePushing) nav.pop();
    nav.openAndRemoveOthers(KioskScreens::attractScreen());
    co_return;
}
