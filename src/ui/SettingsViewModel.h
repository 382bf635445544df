#pragma once

#include "core/CountdownHold.h"
#include "models/UsbPrinterDevice.h"
#include "models/DeviceInfoModel.h"
#include "models/TerminalModel.h"
#include "ui/SaveDialog.h"
#include "ui/SettingsFormField.h"
#include "util/JsonRead.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <optional>
#include <qcoro/qcorotask.h>

class RouteHandle;
class SettingProvider;

// The logic of the staff settings screen: the form with the point-of-sale connection, filled
// from the stored records and saved back, the demo account, the USB printer choice, the update
// check, and the settings download (the full synchronisation) with its first and last steps.
// It keeps no business state: everything lives in the preferences, the secure records, the
// local database and the settings state. The form's password is never logged, shown in an
// error or written anywhere but its secure record and the connection record.
class SettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SettingsFormField* username READ username CONSTANT)
    Q_PROPERTY(SettingsFormField* password READ password CONSTANT)
    Q_PROPERTY(SettingsFormField* applicationName READ applicationName CONSTANT)
    Q_PROPERTY(SettingsFormField* departmentName READ departmentName CONSTANT)
    Q_PROPERTY(SettingsFormField* messageServerAddress READ messageServerAddress CONSTANT)
    Q_PROPERTY(SettingsFormField* terminalName READ terminalName CONSTANT)
    Q_PROPERTY(SettingsFormField* ticketType READ ticketType CONSTANT)
    Q_PROPERTY(SettingsFormField* port READ port CONSTANT)
    Q_PROPERTY(SettingsFormField* licenseEmail READ licenseEmail CONSTANT)
    Q_PROPERTY(SettingsFormField* serialNo READ serialNo CONSTANT)
    Q_PROPERTY(QObject* route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(bool printerBoxVisible READ printerBoxVisible NOTIFY printerBoxChanged)
    Q_PROPERTY(QString printerBoxError READ printerBoxError NOTIFY printerBoxChanged)
    Q_PROPERTY(QStringList printerNames READ printerNames NOTIFY printerBoxChanged)
    Q_PROPERTY(int shownPrinterIndex READ shownPrinterIndex NOTIFY printerBoxChanged)
    Q_PROPERTY(QString shownPrinterName READ shownPrinterName NOTIFY printerBoxChanged)
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)

public:
    // The nine stored values of the form, as texts.
    struct Form {
        QString messageServerAddress;
        QString username;
        QString password;
        QString applicationName;
        QString ticketType;
        QString departmentName;
        QString terminalName;
        QString messagePort;
        QString masterUser;

        // The preference "settingsJsonString": every value but the password, in the stored key order.
        Json toStored() const;
        // The connection; fails (AppError) when the port is not a port number.
        TerminalModel toTerminal() const;
    };

    // Whether the USB printer box shows for this device record.
    enum class PrinterBox { Empty, Shown, Failed };

    explicit SettingsViewModel(QObject* parent = nullptr);
    ~SettingsViewModel() override;

    SettingsFormField* username() const { return m_username; }
    SettingsFormField* password() const { return m_password; }
    SettingsFormField* applicationName() const { return m_applicationName; }
    SettingsFormField* departmentName() const { return m_departmentName; }
    SettingsFormField* messageServerAddress() const { return m_messageServerAddress; }
    SettingsFormField* terminalName() const { return m_terminalName; }
    SettingsFormField* ticketType() const { return m_ticketType; }
    SettingsFormField* port() const { return m_port; }
    SettingsFormField* licenseEmail() const { return m_licenseEmail; }
    SettingsFormField* serialNo() const { return m_serialNo; }
    // Every field, in the order the screen shows them (left column, then right, row by row).
    QList<SettingsFormField*> fields() const;

    // Fills the form from the stored values and holds the idle countdown after
    // inAdOrHomeDelayMs, unless the screen has gone by then. Failures are logged
    // ("Init Settings From DB") and leave the fields filled so far.
    QCoro::Task<void> initSettingsFromLocal();
    // Loads the newest local settings row, the device record and the chosen USB printer into
    // the settings state; false when there is no row. Failures are logged ("Get Settings From
    // DB") and passed on.
    static QCoro::Task<bool> getSettingFromDb();
    // Checks every field and, when all pass, stores the form; with checkValidate false the
    // connection record is written too. The save button's save confirms with the saved dialog.
    QCoro::Task<void> saveSettings(bool checkValidate = true, SaveDialog saveDialog = SaveDialog::saveButton);
    // The demo account's values into eight fields; nothing is stored.
    Q_INVOKABLE void setDemoInfo();
    // The settings download. Never fails: every failure is logged ("Check Validate (DB
    // Update)") and shown; the progress dialog is closed. Until the cloud has delivered the
    // new data, a failure puts the stored connection, token, account e-mail and account id
    // back as they were. A second call while one runs does nothing.
    QCoro::Task<void> checkValidate(bool withMedia = true);
    // The update check; failures are logged ("Plomet Update Error") and shown.
    static QCoro::Task<void> checkKioskAppVersionUpdate(bool showDialog);
    // Makes the printer the one for receipts and stores it; no printer changes nothing.
    static QCoro::Task<void> setUsbPrinter(std::optional<UsbPrinterDevice> printer, SettingProvider& settings);

    // Every field's check at once; each failing field shows its message.
    bool validateAll();
    Form collectForm() const;
    bool syncRunning() const { return m_syncRunning; }

    // The text the error dialog shows for a failure's text.
    static QString dialogTextOf(const QString& errorText);
    // The text with every occurrence of the secret replaced, for logs and dialogs.
    static QString withoutSecret(QString text, const QString& secret);
    // The printer box's rule: a device record whose printer type is "usb" (in any case) and
    // that prints receipts.
    static bool showsPrinterBox(const std::optional<DeviceInfoModel>& record);

    // The screen's actions. Each runs without waiting; failures are logged and shown.
    Q_INVOKABLE void open();
    Q_INVOKABLE void save();
    Q_INVOKABLE void downloadSettings();
    Q_INVOKABLE void checkUpdates();
    Q_INVOKABLE void closeApp(bool firstSetup);
    Q_INVOKABLE void changeLogStatus(bool on);
    Q_INVOKABLE void scanPrinters();
    Q_INVOKABLE void choosePrinter(int index);
    // The screen's route closed: the screen's hold on the idle countdown goes (a pending one is
    // dropped) and, right after the current event, inAdOrHome is cleared.
    void leave();
    // The hold after opening (inAdOrHome and the screen's own hold): the idle countdown waits
    // while staff work.
    void holdIdleCountdown();

    QObject* route() const;
    void setRoute(QObject* route);

    // Reads the device record again for the printer box (one read at a time; a request while
    // one runs is served by one more read after it).
    void refreshPrinterBox();
    PrinterBox printerBox() const { return m_printerBox; }
    bool printerBoxVisible() const { return m_printerBox == PrinterBox::Shown; }
    QString printerBoxError() const { return m_printerBox == PrinterBox::Failed ? m_printerBoxError : QString(); }
    QStringList printerNames() const;
    int shownPrinterIndex() const;
    QString shownPrinterName() const;
    QString versionLine() const;

    int inAdOrHomeDelayMs = 2000;

Q_SIGNALS:
    void routeChanged();
    void printerBoxChanged();

private:
    QCoro::Task<void> readPrinterBox();
    static QCoro::Task<void> storeForm(Form form, bool writeTerminal);

    SettingsFormField* m_username;
    SettingsFormField* m_password;
    SettingsFormField* m_applicationName;
    SettingsFormField* m_departmentName;
    SettingsFormField* m_messageServerAddress;
    SettingsFormField* m_terminalName;
    SettingsFormField* m_ticketType;
    SettingsFormField* m_port;
    SettingsFormField* m_licenseEmail;
    SettingsFormField* m_serialNo;

    QTimer m_holdTimer;
    CountdownHold m_countdownHold;
    QPointer<RouteHandle> m_route;
    bool m_left = false;
    bool m_syncRunning = false;
    PrinterBox m_printerBox = PrinterBox::Empty;
    QString m_printerBoxError;
    // The device record the settings state held when the box was last read.
    std::optional<DeviceInfoModel> m_seenDevice;
    bool m_printerBoxReading = false;
    bool m_printerBoxAgain = false;
};
