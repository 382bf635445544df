#pragma once

#include "../cloud/CloudFixture.h"
#include "MessageServerDouble.h"
#include "WorkInFlight.h"
#include "core/NavigationService.h"
#include "core/SecureStorage.h"
#include "models/TerminalModel.h"
#include "models/TokenModel.h"
#include "state/SettingProvider.h"
#include "ui/KioskScreens.h"
#include "ui/SettingsViewModel.h"
#include "ui/TerminalConnectionCheck.h"

#include <QFileInfo>

// One case's world for the settings download: the cloud world of the synchronisation tests
// (no account stored yet), the message-server double the form points at, a fixed device
// number, and the settings screen as the only page. The progress steps the settings state goes
// through are recorded, each once in a row.
struct SettingsFixture {
    CloudFixture cloudWorld{false};
    MessageServerDouble server;
    FixedDeviceNumber* device = nullptr;
    QList<int> steps;
    QObject context;

    static inline const QString password = QStringLiteral("s3cr3t-pass");
    static inline const QString email = QStringLiteral("owner@example.test");

    SettingsFixture() {
        server.listen();
        server.users = {{QStringLiteral("kiosk"), password}};
        device = &cloudWorld.world.withDeviceNumber().device();
        SettingProvider& settings = GVariables::settingProvider();
        QObject::connect(&settings, &SettingProvider::changed, &context, [this, &settings] {
            const int step = settings.currentDownload();
            if (step > 0 && (steps.isEmpty() || steps.last() != step)) steps.append(step);
        });
        GVariables::navigator().open(KioskScreens::settingsScreen(false, true));
    }
    ~SettingsFixture() {
        // A finished setup starts the kiosk again, and with it the message-server check: a
        // probe still out would resume into the services this fixture's registry takes down.
        TerminalConnectionCheck& check = GVariables::terminalConnectionCheck();
        check.stop();
        if (!QTest::qWaitFor([&check] { return !check.probing(); }, TestWait::boundMs)) qWarning("A message-server probe was still out when the fixture ended");
        // A heartbeat still in flight sees its answer before the doubles go.
        waitForRequestsInFlight();
    }

    // The form as staff would fill it for a message server.
    static void fill(SettingsViewModel& form, const MessageServerDouble& target) {
        form.messageServerAddress()->setText(target.host());
        form.port()->setText(QString::number(target.port()));
        form.username()->setText(QStringLiteral("kiosk"));
        form.password()->setText(password);
        form.applicationName()->setText(QStringLiteral("KioskApp"));
        form.departmentName()->setText(QStringLiteral("Restaurant"));
        form.terminalName()->setText(QStringLiteral("Kiosk 1"));
        form.ticketType()->setText(QStringLiteral("Ticket"));
    }
    void fill(SettingsViewModel& form) const { fill(form, server); }

    InMemorySecureStorage& secure() const { return *cloudWorld.secure; }
    RecordingLogService& log() const { return *cloudWorld.log; }
    SPService& preferences() const { return GVariables::spService(); }
    std::optional<TerminalModel> storedTerminal() const { return waitForTask(GVariables::secureStorage().getTerminalModel()); }

    // The file names of the routes on the stack, bottom first.
    static QStringList stack() {
        QStringList names;
        for (RouteHandle* r : GVariables::navigator().routes()->routes()) names << QFileInfo(r->source().path()).baseName();
        return names;
    }
    static RouteHandle* top() { return GVariables::navigator().top(); }
    static QString topMessage() { return top() ? top()->properties().value(QStringLiteral("message")).toString() : QString(); }
};
