#include "ui/TerminalConnectionCheck.h"

#include "core/Detached.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "core/SPService.h"
#include "backend/TerminalService.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"
#include "ui/DialogService.h"
#include "ui/KioskScreens.h"

namespace {

// Whether the page under the dialogs is the main screen: an order is under way there.
bool orderRunning() {
    const QList<RouteHandle*>& routes = GVariables::navigator().routes()->routes();
    for (auto it = routes.crbegin(); it != routes.crend(); ++it)
        if ((*it)->kind() == RouteKind::Page) return (*it)->source() == KioskScreens::mainScreen().source;
    return false;
}

}  // namespace

TerminalConnectionCheck::TerminalConnectionCheck(QObject* parent) : QObject(parent) {
    connect(&m_timer, &QTimer::timeout, this, [this] { detached(checkStatus(), QStringLiteral("Terminal Connection Check")); });
}

void TerminalConnectionCheck::start() {
    detached(checkStatus(), QStringLiteral("Terminal Connection Check"));
    if (m_timer.isActive()) return;
    m_timer.start(intervalMs);
}

QCoro::Task<void> TerminalConnectionCheck::checkStatus() {
    if (GVariables::settingProvider().isOnPayment()) co_return;
    if (!GVariables::spService().getUserAvailable()) co_return;
    // A probe may take as long as the period: a second one at the same server adds nothing.
    if (m_probing) co_return;
    m_probing = true;
    QPointer<TerminalConnectionCheck> self(this);
    bool reached = true;
    try {
        co_await GVariables::terminalService().messageServerAdrressControl();
    } catch (...) {
        reached = false;
    }
    if (!self) co_return;
    m_probing = false;
    if (reached)
        onProbeSucceeded();
    else
        onProbeFailed();
}

void TerminalConnectionCheck::onProbeSucceeded() {
    SettingProvider& settings = GVariables::settingProvider();
    if (m_dialog && !m_dialog->isClosed()) {
        m_closingDialog = true;
        m_dialog->close();
        m_closingDialog = false;
        if (m_releaseHoldOnClose) settings.setInAdOrHome(false);
    }
    settings.setIsDialogOpened(false);
    settings.setIsConnectedToTerminal(true);
    // Its own hold only: a sale or the settings screen may hold the countdown as well.
    m_countdownHold.release();
}

void TerminalConnectionCheck::onProbeFailed() {
    SettingProvider& settings = GVariables::settingProvider();
    if (!m_countdownHold.holds()) m_countdownHold = settings.holdCountDown(CountdownHolder::MessageServerCheck);
    if (settings.isConnectedToTerminal() || settings.isDialogOpened()) return;
    openDialog();
}

void TerminalConnectionCheck::openDialog() {
    SettingProvider& settings = GVariables::settingProvider();
    settings.setIsDialogOpened(true);
    // The dialog holds the countdown; an order it interrupts gets it back when it closes.
    m_releaseHoldOnClose = !settings.inAdOrHome() && orderRunning();
    const CurrentLanguageModel& texts = GVariables::languageProvider().currentLanguage();
    DialogService::ErrorOptions options;
    options.enableActions = false;
    options.title = texts.messageServerConnectionErrorTitle;
    m_dialog = GVariables::dialogService().openErrorDialog(texts.messageServerConnectionErrorDescription, options);
    connect(m_dialog, &RouteHandle::finished, this, &TerminalConnectionCheck::onDialogGone);
}

void TerminalConnectionCheck::onDialogGone() {
    GVariables::settingProvider().setIsDialogOpened(false);
    if (m_closingDialog) return;
    // Removed with the page stack while the server still does not answer: back on top of the
    // new stack once it stands.
    QTimer::singleShot(0, this, [this] {
        const SettingProvider& settings = GVariables::settingProvider();
        if (!settings.isConnectedToTerminal() && !settings.isDialogOpened()) openDialog();
    });
}
