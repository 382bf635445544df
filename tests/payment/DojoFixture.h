#pragma once

#include "DojoTerminalServiceDouble.h"
#include "TestWorld.h"
#include "core/GVariables.h"
#include "models/PaymentTypeEnum.h"
#include "models/PaymentTypes.h"
#include "state/PaymentProvider.h"
#include "state/SettingProvider.h"

#include <QList>
#include <QTest>
#include <memory>

// A Dojo payment type pointing at the loopback terminal service, with a recording log.
struct DojoFixture {
    DojoTerminalServiceDouble service;
    TestWorld world;  // after the service: the registry's client goes first
    RecordingLogService* log = &world.withLog().log();

    DojoFixture() {
        QVERIFY(service.listen());
        service.addTerminal({.tid = QStringLiteral("T-1")});
        select(customData());
    }

    Json customData() const {
        return Json{{"Address", service.address().toStdString()},
                    {"Token", service.accessKey.toStdString()},
                    {"TerminalID", "T-1"}};
    }
    static void select(const Json& data) {
        PaymentTypes type;
        type.name = QStringLiteral("Dojo");
        type.displayName = QStringLiteral("Card (Dojo)");
        type.paymentKind = PaymentTypeEnum::dojo;
        type.customData = data;
        GVariables::settingProvider().setPaymentType(type);
    }

    // Every text a log event carries, for the check that the key never appears.
    QString everythingLogged() const {
        QString all;
        for (const LogModel& e : log->events) {
            all += e.stage + e.description + e.error.value_or(QString()) + e.response.value_or(QString());
            if (e.request) all += QString::fromStdString(e.request->dump());
        }
        return all;
    }
    QStringList stages() const {
        QStringList list;
        for (const LogModel& e : log->events) list.append(e.stage);
        return list;
    }
};

// Every report the payment state receives, in order.
struct PaymentReports {
    struct Report {
        int status;
        QString message;
        QString inProgress;
    };
    QList<Report> reports;
    QMetaObject::Connection connection;

    PaymentReports() {
        PaymentProvider& state = GVariables::paymentProvider();
        connection = QObject::connect(&state, &PaymentProvider::changed, [this, &state] {
            reports.append({state.status(), state.transactionStatus().message.value_or(QStringLiteral("<none>")),
                            state.inProgressText()});
        });
    }
    ~PaymentReports() { QObject::disconnect(connection); }
    QList<int> statuses() const {
        QList<int> list;
        for (const Report& r : reports)
            if (list.isEmpty() || list.constLast() != r.status) list.append(r.status);
        return list;
    }
};
