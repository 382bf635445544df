/*
 * Moves the settings form between its fields, the stored records and the settings download.
 * Opening fills the fields from storage and asks for the printer box; saving and downloading copy
 * the fields with collectForm() and write that copy through storeForm(). Actions started from the
 * screen are detached, so a coroutine can outlive this object: it works on copied values, or
 * checks a QPointer before it touches a member again. Closing the route ends in leave(), which
 * gives up the countdown hold that opening scheduled.
 */
#include "ui/SettingsViewModel.h"

#include "core/Detached.h"
#include "platform/DeviceInfoFunc.h"
#include "core/Functions.h"
#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/LogService.h"
#include "core/NavigationService.h"
#include "core/RouteHandle.h"
#include "core/SPService.h"
#include "core/SecureStorage.h"
#include "backend/AuthServices.h"
#include "backend/OnlineNotifyService.h"
#include "backend/SettingServices.h"
#include "backend/TerminalService.h"
#include "db/DatabaseHelper.h"
#include "models/DeviceInfoModel.h"
#include "printing/PrinterKind.h"
#include "backend/BasketService.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"
#include "ui/AccountSnapshot.h"
#include "ui/DemoAccount.h"
#include "ui/DialogService.h"
#include "ui/KioskScreens.h"
#include "util/AppError.h"
#include "ui/CurrentTexts.h"
#include "util/Utf8Text.h"

#include <QCoreApplication>

namespace {

// The two ends of a download that the point of sale or the cloud reached without an error.
const QString noAccessTokenText = QStringLiteral("The message server granted no access token for these settings.");
const QString enrolmentRefusedText = QStringLiteral("The cloud did not register this kiosk.");

// Does not wait for the dialog, so the caller's coroutine goes on while the message is still open.
void showError(const QString& text) {
    detached(GVariables::dialogService().showErrorDialog(SettingsViewModel::dialogTextOf(text)), QStringLiteral("Error Dialog"));
}

// Runs an action of the screen: a failure is logged under the stage and shown.
QCoro::Task<void> reported(QCoro::Task<void> action, QString stage, QString secret) {
    // The failure comes back as a value because the log has to be awaited, and C++ allows no
    // co_await inside a catch block.
    const std::exception_ptr failure = co_await caughtFailure(std::move(action));
    if (!failure) co_return;
    // The secret is cut out once, before the text goes to either the log or the dialog.
    const QString text = SettingsViewModel::withoutSecret(AppError::textOf(failure), secret);
    co_await sendErrorLog(stage, text);
    showError(text);
}

void setStep(SettingProvider& settings, int step, const QString& text) {
    settings.setCurrentDownload(step);
    settings.changeUpdateHintText(text);
}

// A port the message server can be reached on; the form lets only digits through.
int portNumber(const QString& text) {
    bool ok = false;
    const int port = text.toInt(&ok);
    // Empty text and numbers too large for an int leave ok false; "0" and "70000" convert but fail
    // the range.
    if (!ok || port < 1 || port > 65535) throw AppError(QStringLiteral("The port \"%1\" is not a port number").arg(text));
    return port;
}

}  // namespace

// The keys must stay the same as those initSettingsFromLocal() fills from: a key it does not find
// ends the filling with an error.
Json SettingsViewModel::Form::toStored() const {
    Json stored = Json::object();
    stored["messageServerAddress"] = Utf8Text::string(messageServerAddress);
    stored["username"] = Utf8Text::string(username);
    stored["applicationName"] = Utf8Text::string(applicationName);
    stored["ticketType"] = Utf8Text::string(ticketType);
    stored["departmentName"] = Utf8Text::string(departmentName);
    stored["terminalName"] = Utf8Text::string(terminalName);
    stored["masterUser"] = Utf8Text::string(masterUser);
    stored["messagePort"] = Utf8Text::string(messagePort);
    return stored;
}

TerminalModel SettingsViewModel::Form::toTerminal() const {
    // Designated initialisers have to follow the declaration order of TerminalModel's members. The
    // port is the one value checked here; the others are passed on as they are, empty ones
    // included.
    return TerminalModel({.applicationName = applicationName,
                          .departmentName = departmentName,
                          .masterUser = masterUser,
                          .messageServer = messageServerAddress,
                          .password = password,
                          .messagePort = portNumber(messagePort),
                          .terminalName = terminalName,
                          .ticketType = ticketType,
                          .userName = username});
}

// Each field is a child of this object and is deleted with it. The e-mail and the serial number
// are read-only, so validateAll() passes them while they are still empty, before the first
// download has filled them.
SettingsViewModel::SettingsViewModel(QObject* parent)
    : QObject(parent),
      m_username(new SettingsFormField(&CurrentLanguageModel::velmoPosUsername, SettingsFormField::Input::Text, this)),
      m_password(new SettingsFormField(&CurrentLanguageModel::velmoPosPassword, SettingsFormField::Input::Hidden, this)),
      m_applicationName(new SettingsFormField(&CurrentLanguageModel::velmoPosApplication, SettingsFormField::Input::Text, this)),
      m_departmentName(new SettingsFormField(&CurrentLanguageModel::department, SettingsFormField::Input::Text, this)),
      m_messageServerAddress(new SettingsFormField(&CurrentLanguageModel::messageServerAddress, SettingsFormField::Input::Text, this)),
      m_terminalName(new SettingsFormField(&CurrentLanguageModel::terminalName, SettingsFormField::Input::Text, this)),
      m_ticketType(new SettingsFormField(&CurrentLanguageModel::ticketType, SettingsFormField::Input::Text, this)),
      m_port(new SettingsFormField(&CurrentLanguageModel::port, SettingsFormField::Input::DigitsOnly, this)),
      m_licenseEmail(new SettingsFormField(&CurrentLanguageModel::licenseEmail, SettingsFormField::Input::ReadOnly, this)),
      m_serialNo(new SettingsFormField(&CurrentLanguageModel::serialNo, SettingsFormField::Input::ReadOnly, this)) {
    // The timer runs once per start: initSettingsFromLocal() starts it and leave() stops it.
    m_holdTimer.setSingleShot(true);
    connect(&m_holdTimer, &QTimer::timeout, this, &SettingsViewModel::holdIdleCountdown);
}

SettingsViewModel::~SettingsViewModel() = default;

QList<SettingsFormField*> SettingsViewModel::fields() const {
    return {m_username,     m_password,   m_applicationName, m_terminalName, m_departmentName,
            m_ticketType,   m_messageServerAddress, m_port, m_licenseEmail, m_serialNo};
}

bool SettingsViewModel::validateAll() {
    bool valid = true;
    // validate() stands to the left of && so that it runs for every field. The other way round,
    // the first failing field would keep the later ones from updating their messages.
    for (SettingsFormField* field : fields()) valid = field->validate() && valid;
    return valid;
}

// The read-only account e-mail travels as masterUser. The serial number is only displayed and has
// no place in the form.
SettingsViewModel::Form SettingsViewModel::collectForm() const {
    return {.messageServerAddress = m_messageServerAddress->text(),
            .username = m_username->text(),
            .password = m_password->text(),
            .applicationName = m_applicationName->text(),
            .ticketType = m_ticketType->text(),
            .departmentName = m_departmentName->text(),
            .terminalName = m_terminalName->text(),
            .messagePort = m_port->text(),
            .masterUser = m_licenseEmail->text()};
}

// Replaces the whole message when the phrase occurs anywhere in it, matching case. Only the dialog
// gets the short text, since callers log before they call showError().
QString SettingsViewModel::dialogTextOf(const QString& errorText) {
    return errorText.contains(QLatin1String("Unexpected end of input")) ? QStringLiteral("Error") : errorText;
}

QString SettingsViewModel::withoutSecret(QString text, const QString& secret) {
    // An empty secret has to be skipped, because replacing an empty string would insert the stars
    // between the characters. With the secret "pw1", "login pw1 failed" becomes "login ***
    // failed".
    if (!secret.isEmpty()) text.replace(secret, QStringLiteral("***"));
    return text;
}

bool SettingsViewModel::showsPrinterBox(const std::optional<DeviceInfoModel>& record) {
    // The record is dereferenced only after printerKindOf() has answered Usb, so that must never
    // be its answer for an empty record. A missing printReceipt counts as false.
    return printerKindOf(record) == PrinterKind::Usb && record->printReceipt.value_or(false);
}

// ---- Filling, loading, saving

void SettingsViewModel::holdIdleCountdown() {
    // leave() does its work once, so a hold taken after it would not be released by another call.
    if (m_left) return;
    SettingProvider& settings = GVariables::settingProvider();
    settings.setInAdOrHome(true);
    // A repeated call keeps the hold it already has instead of taking a second one.
    if (!m_countdownHold.holds()) m_countdownHold = settings.holdCountDown(CountdownHolder::SettingsScreen);
}

QCoro::Task<void> SettingsViewModel::initSettingsFromLocal() {
    SettingProvider& settings = GVariables::settingProvider();
    // Started before the first wait, so the hold comes after the same delay however long the
    // reading takes and even if it fails.
    m_holdTimer.start(inAdOrHomeDelayMs);
    QPointer<SettingsViewModel> self(this);
    // The lambda borrows this coroutine's locals by reference. They outlive it because its end is
    // awaited here.
    const std::exception_ptr failure = co_await caughtFailure([&]() -> QCoro::Task<void> {
        SPService& preferences = GVariables::spService();
        co_await settings.changeLogStatus(preferences.getLogStatus());
        const std::optional<Json> stored = preferences.getSettingJson();
        // The wait above may have outlasted the screen, so self is tested before the first field
        // is filled.
        if (stored && self) {
            const auto fill = [&stored](SettingsFormField* field, const char* key) {
                const std::optional<QString> value = JsonRead::text(*stored, key);
                // Throwing here ends the filling at this key. Without "ticketType", for example,
                // the address, username, password and application are already filled, while the
                // department, terminal, port and e-mail keep what they had.
                if (!value) throw AppError(QStringLiteral("The stored settings have no \"%1\"").arg(QLatin1String(key)));
                field->setText(*value);
            };
            fill(m_messageServerAddress, "messageServerAddress");
            fill(m_username, "username");
            // Read before the first field is touched again: the screen may go meanwhile.
            std::optional<QString> password = co_await GVariables::secureStorage().read(SecureStorage::settingsPasswordKey);
            if (!self) co_return;
            // An earlier version kept the password inside the form record.
            if (!password) password = JsonRead::text(*stored, "password");
            // With no password in either place the field becomes empty, and the next validateAll()
            // asks for it.
            m_password->setText(password.value_or(QString()));
            fill(m_applicationName, "applicationName");
            fill(m_ticketType, "ticketType");
            fill(m_departmentName, "departmentName");
            fill(m_terminalName, "terminalName");
            fill(m_port, "messagePort");
            fill(m_licenseEmail, "masterUser");
        }
    });
    if (failure) co_await sendErrorLog(QStringLiteral("Init Settings From DB"), AppError::textOf(failure));
}

QCoro::Task<bool> SettingsViewModel::getSettingFromDb() {
    co_return co_await loggedOnFailure(QStringLiteral("Get Settings From DB"), [&]() -> QCoro::Task<bool> {
        const QList<SettingsTableData> rows = co_await GVariables::dbHelper().getSettingsFromDb();
        // Without a row the settings state is left untouched, and the caller learns it from the
        // false.
        if (rows.isEmpty()) co_return false;
        // The last row of the list is taken as the current one.
        const Json row = rows.constLast().toJson();
        SettingsModel model;
        model.generalSettings = GeneralSettingsModel::fromDb(row);
        model.kioskThemeSettings.kioskTheme = KioskTheme::fromDb(row);
        // Both records are read before the first setter below, so a read that throws leaves the
        // settings state as it was.
        std::optional<DeviceInfoModel> device = co_await GVariables::secureStorage().getDeviceInfoModel();
        std::optional<UsbPrinterDevice> printer = GVariables::spService().getUsbPrinterDevice();

        SettingProvider& settings = GVariables::settingProvider();
        settings.setDeviceInfo(std::move(device));
        // Copied out here because the model is moved into the state below.
        const std::optional<bool> sendReceipt = model.generalSettings.sendReceipt;
        // A missing value becomes an invalid QVariant, which keeps "not set" apart from false.
        settings.setSendReceipt(sendReceipt ? QVariant(*sendReceipt) : QVariant());
        settings.setSettingsModel(std::move(model));
        settings.setSelectedPrinter(std::move(printer));
        co_return true;
    });
}

// Static and given its own copy of the form, so it can finish writing after the screen has gone.
// The writes are not one transaction: when a later one throws, the earlier ones stay.
QCoro::Task<void> SettingsViewModel::storeForm(Form form, bool writeTerminal) {
    SPService& preferences = GVariables::spService();
    SecureStorage& secure = GVariables::secureStorage();
    // The connection is built first, so a port that is no port number stores nothing.
    std::optional<TerminalModel> terminal;
    if (writeTerminal) terminal = form.toTerminal();
    co_await preferences.setSettingsJson(form.toStored());
    co_await secure.write(SecureStorage::settingsPasswordKey, form.password);
    if (terminal) co_await secure.setTerminalModel(*terminal);
    // Marked last, so a write that throws before it keeps this save from setting the mark. A false
    // answer is turned into a failure for the caller to report.
    if (!co_await preferences.setUserAvailable()) throw AppError(QStringLiteral("The settings could not be marked as saved"));
}

QCoro::Task<void> SettingsViewModel::saveSettings(bool checkValidate, SaveDialog saveDialog) {
    // Members are used only up to the first wait. After that the save works on this copy through
    // static calls, so the screen may close meanwhile.
    const Form form = collectForm();
    // Ends without a dialog, since the failing fields already carry their messages.
    if (!validateAll()) co_return;
    // The flag is inverted on its way: the default true leaves the connection record alone, and
    // false has it written, which also brings in the port check of toTerminal().
    co_await storeForm(form, !checkValidate);
    if (showsSaveSuccess(saveDialog)) co_await GVariables::dialogService().showSaveSuccesDialog();
}

// The e-mail and the serial number keep their values. Error messages stay as well, because
// setText() does not touch them; the next validateAll() clears them.
void SettingsViewModel::setDemoInfo() {
    const DemoAccount demo = DemoAccount::fromConfig();
    m_messageServerAddress->setText(demo.messageServerAddress);
    m_username->setText(demo.username);
    m_password->setText(demo.password);
    m_applicationName->setText(demo.applicationName);
    m_ticketType->setText(demo.ticketType);
    m_departmentName->setText(demo.departmentName);
    m_terminalName->setText(demo.terminalName);
    m_port->setText(demo.messagePort);
}

// ---- The settings download

QCoro::Task<void> SettingsViewModel::checkValidate(bool withMedia) {
    // The running flag is tested first, so a second call does not even repeat the field checks.
    if (m_syncRunning || !validateAll()) co_return;
    // Nothing is awaited between the test and this line, so two calls on the same thread cannot
    // both get past it.
    m_syncRunning = true;
    // The screen can go while the download runs (at its end it always does): after the first
    // wait only `self` reaches the fields, and the form values travel in `form`.
    QPointer<SettingsViewModel> self(this);
    Form form = collectForm();
    SettingProvider& settings = GVariables::settingProvider();
    NavigationService& navigator = GVariables::navigator();

    // The dialog's first sight is this download's first step: the progress of the last one
    // (its last step, its media counters) is not this one's.
    settings.clearMediaProgress();
    setStep(settings, 1, texts().gettingCredentials);
    detached(GVariables::dialogService().showLoadingDialogWithHint(), QStringLiteral("Loading Dialog"));
    // Taken before any wait, while the dialog just started should be the top route. This handle is
    // what the failure path closes, and it is a QPointer because the route can go first.
    const QPointer<RouteHandle> progress = navigator.top();

    // These three decide the ending: before stays empty when the snapshot itself fails, delivered
    // marks the point after which nothing is put back, and silentEnd holds the message of an end
    // without an exception.
    std::optional<AccountSnapshot> before;
    bool delivered = false;
    QString silentEnd;
    const std::exception_ptr failure = co_await caughtFailure([&]() -> QCoro::Task<void> {
        // The snapshot has to come before the first write below, or it would record the new
        // account's values.
        before = co_await AccountSnapshot::take();
        AuthServices& auth = GVariables::authServices();
        // Converted before the first request, so a bad port fails without contacting the message
        // server.
        const int port = portNumber(form.messagePort);
        const TokenModel token =
            co_await auth.getToken(form.applicationName, form.password, port, form.messageServerAddress, form.username);
        // Ends without throwing: the user sees the message, but unlike an exception it is not
        // logged.
        if (!token.accessToken || token.accessToken->isEmpty()) {
            silentEnd = noAccessTokenText;
        } else {
            const std::optional<QString> email = co_await auth.getLicenseEmail(port, form.messageServerAddress);
            if (!email || email->isEmpty()) throw AppError(texts().licenseEmailNotFound);
            // Must be set before toTerminal() and storeForm(), which both write masterUser. The
            // value collected from the field may be empty or belong to the previous account.
            form.masterUser = *email;
            if (self) self->m_licenseEmail->setText(*email);
            const TerminalModel terminal = form.toTerminal();
            // Checked before it is stored, so if the check throws, the stored connection has not
            // been replaced yet.
            co_await GVariables::terminalService().checkTerminalSettings(terminal);
            co_await GVariables::secureStorage().setTerminalModel(terminal);
            if (!co_await GVariables::spService().setLicenseEmail(*email))
                throw AppError(QStringLiteral("The account e-mail could not be stored"));
            co_await auth.getMasterUser(*email);

            setStep(settings, 2, texts().queryingDeviceRegistration);
            const QString deviceNumber = co_await GVariables::deviceInfo().getDeviceNumber();
            if (self) self->m_serialNo->setText(deviceNumber);
            // A false answer and an exception both leave delivered false, so either way the
            // snapshot is put back below.
            delivered = co_await GVariables::settingServices().updateDevice(deviceNumber, *email, settings, withMedia);
            if (!delivered) {
                silentEnd = enrolmentRefusedText;
            } else {
                // From here the kiosk holds the new account's data: nothing is put back.
                co_await storeForm(form, true);
                setStep(settings, 13, texts().almostDone);
                co_await GVariables::onlineNotifyService().onlineNotifyTimer(true);
                co_await GVariables::basketService().clearBasket();
                navigator.pop();
                navigator.openAndRemoveOthers(KioskScreens::startUpScreen());
            }
        }
    });

    // Handles both bad endings, the exception and the silent one. After a successful download both
    // are empty and only the running flag is left to reset.
    if (failure || !silentEnd.isEmpty()) {
        // Uses the password this download was started with, as the field may have been edited or
        // destroyed since.
        const QString text = failure ? withoutSecret(AppError::textOf(failure), form.password) : silentEnd;
        if (failure) co_await sendErrorLog(QStringLiteral("Check Validate (DB Update)"), text);
        // If clearBasket() throws, for example, delivered is already true: the new account stays
        // in place and the error is still logged and shown.
        if (before && !delivered) {
            // A failing restore is caught and logged on its own, so the progress dialog still
            // closes and the user sees the first failure.
            const std::exception_ptr restoreFailure = co_await caughtFailure(before->restore());
            if (restoreFailure)
                co_await sendErrorLog(QStringLiteral("Restore Settings"), withoutSecret(AppError::textOf(restoreFailure), form.password));
        }
        // The route may already be closed or deleted here, for instance when a step after
        // navigator.pop() fails.
        if (progress && !progress->isClosed()) progress->close();
        showError(text);
    }
    // Reset last, so no new download can start and take its own snapshot while the restore is
    // still writing.
    if (self) self->m_syncRunning = false;
}

// Static and without any use of the form, so the check can run on after the screen has closed.
QCoro::Task<void> SettingsViewModel::checkKioskAppVersionUpdate(bool showDialog) {
    const std::exception_ptr failure = co_await caughtFailure(GVariables::settingServices().checkKioskVersion(showDialog));
    if (!failure) co_return;
    const QString text = AppError::textOf(failure);
    co_await sendErrorLog(QStringLiteral("Plomet Update Error"), text);
    showError(text);
}

QCoro::Task<void> SettingsViewModel::setUsbPrinter(std::optional<UsbPrinterDevice> printer, SettingProvider& settings) {
    // The state changes before the store does, so a failed store still leaves the printer selected
    // in the running application.
    settings.setSelectedPrinter(printer);
    const bool chosen = printer.has_value();
    // A false answer is a failure only when a printer was chosen; with an empty optional it is
    // ignored.
    if (!co_await GVariables::spService().setUsbPrinterDevice(std::move(printer)) && chosen)
        throw AppError(QStringLiteral("The chosen printer could not be stored"));
}

// ---- The screen's actions

void SettingsViewModel::open() {
    // Call this once per object, because a second call would connect to the settings state a
    // second time.
    SettingProvider& settings = GVariables::settingProvider();
    // Remembered before connecting, so only a later change of the record triggers another read.
    // The first read is requested at the end of this method.
    m_seenDevice = settings.deviceInfo();
    // The printers and the choice follow the settings state; the box is read again from the
    // secure store whenever the state's device record changes.
    connect(&settings, &SettingProvider::changed, this, [this, &settings] {
        // Sent on every state change, because the printer names, the shown index and the shown
        // name are read from the state at the time they are asked for.
        Q_EMIT printerBoxChanged();
        // Keeps changes that do not concern the device record from causing a read of the secure
        // store.
        if (settings.deviceInfo() == m_seenDevice) return;
        m_seenDevice = settings.deviceInfo();
        refreshPrinterBox();
    });
    detached(initSettingsFromLocal(), QStringLiteral("Init Settings From DB"));
    refreshPrinterBox();
}

void SettingsViewModel::save() {
    // The password is copied now, so it can still be cut out of an error text after the field has
    // changed or gone.
    detached(reported(saveSettings(), QStringLiteral("Save Settings"), m_password->text()), QStringLiteral("Save Settings"));
}

void SettingsViewModel::downloadSettings() {
    // Only opens the choice of download and hands it this object; no download is started here.
    detached(GVariables::dialogService().showUpdateDbType(this), QStringLiteral("Update Db Type"));
}

void SettingsViewModel::checkUpdates() {
    // Needs no reported() around it, because the check logs and shows its own failures.
    detached(checkKioskAppVersionUpdate(true), QStringLiteral("Plomet Update Error"));
}

void SettingsViewModel::closeApp(bool firstSetup) {
    DialogService& dialogs = GVariables::dialogService();
    if (!firstSetup) {
        // Only a correct staff PIN may end the application.
        detached(dialogs.showPinScreenDialog(true), QStringLiteral("Pin Screen"));
        return;
    }
    // During the first setup a confirmation replaces the PIN, and the application exits only from
    // the callback given to the dialog.
    detached(dialogs.showConfirmationDialog(texts().appWillCloseDoYouWantToContinue, [] { GVariables::functions().exitApp(); }),
             QStringLiteral("Close App"));
}

void SettingsViewModel::changeLogStatus(bool on) {
    // The empty secret means that nothing is cut out of an error text.
    detached(reported(GVariables::settingProvider().changeLogStatus(on), QStringLiteral("Change Log Status"), {}),
             QStringLiteral("Change Log Status"));
}

void SettingsViewModel::scanPrinters() { GVariables::settingProvider().scanPrinters(); }

void SettingsViewModel::choosePrinter(int index) {
    SettingProvider& settings = GVariables::settingProvider();
    const QList<UsbPrinterDevice>& printers = settings.printers();
    // Ignores an index that matches no entry, such as the -1 that shownPrinterIndex() gives, or
    // one from a longer list shown before a new scan.
    if (index < 0 || index >= printers.size()) return;
    // The printer is copied into the task's parameter, so the choice no longer depends on the list
    // once the task has started.
    detached(reported(setUsbPrinter(printers.at(index), settings), QStringLiteral("Set Usb Printer"), {}),
             QStringLiteral("Set Usb Printer"));
}

void SettingsViewModel::leave() {
    // Makes repeated calls harmless to the state: the flag is cleared once, even if the route
    // reports its end again.
    if (m_left) return;
    m_left = true;
    m_holdTimer.stop();
    // The screen's own hold only: a sale or the failing message-server check keeps theirs.
    m_countdownHold.release();
    // While the application shuts down the settings state may already be gone, and then there is
    // no flag left to clear.
    if (!GVariables::exists<SettingProvider>()) return;
    SettingProvider* settings = &GVariables::settingProvider();
    // The settings state is the timer's context, not this object, which may be destroyed before
    // the timer fires; the flag would then stay set.
    QTimer::singleShot(0, settings, [settings] { settings->setInAdOrHome(false); });
}

QObject* SettingsViewModel::route() const { return m_route.data(); }

void SettingsViewModel::setRoute(QObject* route) {
    // An object of another type casts to null and is treated like clearing the route.
    auto* handle = qobject_cast<RouteHandle*>(route);
    if (handle == m_route) return;
    // Cuts every connection from the old route to this object, so its later end cannot call
    // leave() for the new one.
    if (m_route) disconnect(m_route, nullptr, this, nullptr);
    m_route = handle;
    if (handle) connect(handle, &RouteHandle::finished, this, &SettingsViewModel::leave);
    Q_EMIT routeChanged();
}

// ---- The printer box

void SettingsViewModel::refreshPrinterBox() {
    // Only leaves a note for the running loop: three requests during one read lead to one more
    // read, not three.
    if (m_printerBoxReading) {
        m_printerBoxAgain = true;
        return;
    }
    detached(readPrinterBox(), QStringLiteral("Printer Box"));
}

QCoro::Task<void> SettingsViewModel::readPrinterBox() {
    QPointer<SettingsViewModel> self(this);
    // Set before the first wait, so a request that arrives during the read finds it.
    m_printerBoxReading = true;
    do {
        // Cleared before the read, not after it: a request made while the read is waiting must
        // still be there when the loop tests the flag.
        m_printerBoxAgain = false;
        PrinterBox box = PrinterBox::Empty;
        QString error;
        try {
            const std::optional<DeviceInfoModel> record = co_await GVariables::secureStorage().getDeviceInfoModel();
            box = showsPrinterBox(record) ? PrinterBox::Shown : PrinterBox::Empty;
        } catch (const std::exception& e) {
            // A failed read is shown in the box itself through printerBoxError(), not in a dialog.
            box = PrinterBox::Failed;
            error = AppError::textOf(e);
        }
        // The screen may have gone during the read, and from here on members are used again.
        if (!self) co_return;
        // An equal result sends no signal, so a repeated read does not refresh the bindings for
        // nothing.
        if (box != m_printerBox || error != m_printerBoxError) {
            m_printerBox = box;
            m_printerBoxError = error;
            Q_EMIT printerBoxChanged();
        }
    } while (m_printerBoxAgain);
    // Nothing is awaited between the loop's last test and this line, so no request can slip in
    // between and be lost.
    m_printerBoxReading = false;
}

// Keeps the order of the provider's list, so a position in these names is the index
// choosePrinter() expects.
QStringList SettingsViewModel::printerNames() const {
    QStringList names;
    for (const UsbPrinterDevice& printer : GVariables::settingProvider().printers()) names.append(printer.name);
    return names;
}

int SettingsViewModel::shownPrinterIndex() const {
    const SettingProvider& settings = GVariables::settingProvider();
    const QList<UsbPrinterDevice>& printers = settings.printers();
    const std::optional<UsbPrinterDevice>& chosen = settings.selectedPrinter();
    // With no choice made the first printer is shown, as in shownPrinterName(); nothing is
    // selected or stored by that.
    if (!chosen) return printers.isEmpty() ? -1 : 0;
    for (qsizetype i = 0; i < printers.size(); ++i) {
        const UsbPrinterDevice& p = printers.at(i);
        // All three values must match. Two connected printers that agree in all of them cannot be
        // told apart, and the first is shown.
        if (p.name == chosen->name && p.vendorId == chosen->vendorId && p.productId == chosen->productId) return int(i);
    }
    // The chosen printer is not in the list, for example because it is unplugged;
    // shownPrinterName() still gives its name.
    return -1;
}

QString SettingsViewModel::shownPrinterName() const {
    const SettingProvider& settings = GVariables::settingProvider();
    if (settings.selectedPrinter()) return settings.selectedPrinter()->name;
    return settings.printers().isEmpty() ? QString() : settings.printers().constFirst().name;
}

QString SettingsViewModel::versionLine() const {
    const QString version = QCoreApplication::applicationVersion();
    // Without a version the whole line is empty, so no label stands alone. With the label
    // "Version" and the version "2.1" it reads "Version: 2.1".
    if (version.isEmpty()) return {};
    return texts().version + QStringLiteral(": ") + version;
}
