#include "ui/PaymentProgressModel.h"

#include "core/GVariables.h"
#include "core/RouteHandle.h"
#include "models/CurrentLanguageModel.h"
#include "models/PaymentTypes.h"
#include "ui/PaymentProgressStepModel.h"
#include "state/LanguageProvider.h"
#include "state/PaymentProvider.h"
#include "state/SettingProvider.h"
#include "core/MediaPaths.h"
#include "util/LongestText.h"

#include <QTimer>

PaymentProgressModel::PaymentProgressModel(std::function<void()> onCancel, QObject* parent)
    : QObject(parent), m_onCancel(std::move(onCancel)) {}

void PaymentProgressModel::attach(RouteHandle* route) {
    m_route = route;
    connect(route, &RouteHandle::finished, this, [this] {
        if (m_closeTimer) m_closeTimer->stop();
    });
}

void PaymentProgressModel::refresh() {
    PaymentProvider& payment = GVariables::paymentProvider();
    const SettingProvider& settings = GVariables::settingProvider();
    const CurrentLanguageModel& texts = GVariables::languageProvider().currentLanguage();
    const TransactionStatus& transaction = payment.transactionStatus();
    m_latest = transaction;
    if (!m_paid && transaction.status == 3) m_paid = transaction;
    m_status = m_paid ? 3 : transaction.status;

    // Every final status closes the dialog within its time: a failure after 5 s, a payment
    // after 1 s, also when the payment is reported after a failure's timer started.
    if (m_paid && (!m_closeTimer || m_timerStatus != 3))
        startCloseTimer(3);
    else if (m_status == 4 && !m_closeTimer)
        startCloseTimer(4);

    if (payment.errorText())
        m_failureText = *payment.errorText();
    else if (transaction.message)
        m_failureText = *transaction.message;
    else
        m_failureText = texts.somethingWentWrong;

    m_steps.clear();
    QStringList titles;
    for (const PaymentProgressStepModel& step : PaymentProgressStepModel::forStatus(m_status, texts, GVariables::mediaPaths())) {
        const QString title = step.title.value_or(payment.inProgressText());
        titles.append(title);
        m_steps.append(QVariantMap{{QStringLiteral("stepNumber"), step.stepNumber},
                                   {QStringLiteral("label"), step.label()},
                                   {QStringLiteral("title"), title},
                                   {QStringLiteral("active"), step.isActive},
                                   {QStringLiteral("icon"), step.icon()}});
    }
    m_longestTitle = longestText(titles);

    // Paired as on the basket screens: the chosen payment type, "Cash" without one.
    m_paymentTypeLabel = texts.paymentType;
    const std::optional<PaymentTypes>& type = settings.paymentType();
    m_paymentTypeValue = type && type->displayName ? *type->displayName : QStringLiteral("Cash");
    m_orderNumberLabel = texts.orderNumber;
    m_cancelText = texts.cancel;
    m_portrait = !settings.isLandscape();
    Q_EMIT changed();
}

void PaymentProgressModel::startCloseTimer(int status) {
    m_timerStatus = status;
    if (!m_closeTimer) {
        m_closeTimer = new QTimer(this);
        m_closeTimer->setSingleShot(true);
        connect(m_closeTimer, &QTimer::timeout, this, &PaymentProgressModel::closeTimerFired);
    }
    m_closeTimer->start(status == 3 ? paidCloseMs : failedCloseMs);
}

void PaymentProgressModel::cancel() {
    // A paid sale is not cancelled, and a failed one has nothing left to cancel.
    if (!m_onCancel || !showCancel()) return;
    // The client reports the outcome through the payment state; nothing here waits for it.
    try {
        m_onCancel();
    } catch (...) {
    }
}

void PaymentProgressModel::confirm() {
    if (m_status == 3) closeWith(true);
}

int PaymentProgressModel::closeTimerInterval() const { return m_closeTimer ? m_closeTimer->interval() : -1; }

void PaymentProgressModel::closeTimerFired() {
    if (!m_route || m_route->isClosed() || !m_closeTimer) return;
    GVariables::paymentProvider().updatePaymentDone();
    closeWith(m_paid.has_value());
}

void PaymentProgressModel::closeWith(bool result) {
    if (m_closeTimer) m_closeTimer->stop();
    // Only this dialog's own route: a page opened over it or the page below stays.
    if (m_route && !m_route->isClosed()) m_route->close(result);
}
