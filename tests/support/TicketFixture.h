#pragma once

#include "BackendFixture.h"
#include "EscPosDecoder.h"
#include "GraphqlDocumentReader.h"
#include "TcpPrinterDouble.h"
#include "TerminalKinds.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "backend/ApiService.h"
#include "backend/RequestConstants.h"
#include "backend/TerminalService.h"
#include "models/DeviceInfoModel.h"
#include "models/PaymentTypes.h"
#include "models/ProductModel.h"
#include "models/SettingsModel.h"
#include "models/TerminalModel.h"
#include "models/TokenModel.h"
#include "printing/PrinterService.h"
#include "state/BasketProvider.h"
#include "state/SettingProvider.h"
#include "ui/DialogService.h"
#include "util/AppError.h"
#include "state/Converter.h"
#include "util/WaitForTask.h"

#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <memory>

// One case's world for the ticket flow: a fresh registry, a recording log, the message-server
// double with a stored connection and token, a network receipt printer double named by the
// stored device record, and one event list in which the route stack, the documents the
// server receives and the printer's jobs appear in the order they happen.
struct TicketFixture : BackendFixture {
    TcpPrinterDouble printer;
    QStringList events;
    QObject context;
    // The group names the local database would give, by group id.
    QMap<qint64, QString> groupNames{{7, QStringLiteral("Sauces")}};
    // The error dialogs a print opened.
    QStringList printerDialogs;
    // Closes the receipt-choice sheet as the customer would.
    bool answerReceiptChoice = true;

    TicketFixture() {
        printer.listen();
        server.issuedTokens.append(QStringLiteral("tok"));
        storeToken(QStringLiteral("tok"));
        server.products = {{QStringLiteral("Burger"), QStringLiteral("11")}, {QStringLiteral("Cola"), QStringLiteral("12")}};

        storeDevice(true);
        wireRegistry();
        QObject::connect(&server, &LoopbackHttpServer::requestReceived, &context, [this](const HttpRequest& request) {
            if (request.path != QLatin1String("/api/graphql")) {
                events << QStringLiteral("request ") + request.path;
                return;
            }
            try {
                const auto body = nlohmann::ordered_json::parse(request.body.constData());
                events << QStringLiteral("document ") +
                              GraphqlDocumentReader::read(QString::fromStdString(body["query"].get<std::string>())).field;
            } catch (const std::exception&) {
                events << QStringLiteral("document ?");
            }
        });
        QObject::connect(&printer, &TcpPrinterDouble::jobReceived, &context, [this] { events << QStringLiteral("print job"); });
    }

    // What the registry's services are told for the case: again after a fresh registry.
    void wireRegistry() {
        PrinterService& printing = GVariables::printerService();
        printing.networkPort = printer.port();
        printing.showErrorDialog = [this](QString text) -> QCoro::Task<void> {
            printerDialogs.append(text);
            co_return;
        };
        GVariables::requestConstants().mutations.tagGroupName = [this](std::optional<qint64> id) -> QCoro::Task<std::optional<QString>> {
            if (!id || !groupNames.contains(*id)) co_return std::nullopt;
            co_return groupNames.value(*id);
        };

        NavigationService& nav = GVariables::navigator();
        QObject::connect(&nav, &NavigationService::depthChanged, &context, [this, &nav] {
            QStringList names;
            for (RouteHandle* r : nav.routes()->routes()) names << QFileInfo(r->source().path()).baseName();
            events << QStringLiteral("stack: ") + names.join(QStringLiteral(", "));
            RouteHandle* top = nav.top();
            if (answerReceiptChoice && top && top->source().path().endsWith(QLatin1String("ReceiptSendDialog.qml")))
                QTimer::singleShot(0, top, [top] { top->trigger(QStringLiteral("send")); });
        });
    }

    // The device record: its name and whether it prints receipts on the printer double.
    void storeDevice(std::optional<bool> printReceipt) {
        DeviceInfoModel device;
        device.displayName = QStringLiteral("Front Kiosk");
        device.printReceipt = printReceipt;
        device.printerType = QStringLiteral("network");
        device.printerIPAddress = printer.host();
        secure->records.insert(QStringLiteral("deviceInfo"), JsonRead::dump(device.toJson()));
    }

    static PaymentTypes paymentType(std::optional<PaymentTypeEnum> kind, const QString& name, const QString& displayName) {
        PaymentTypes type;
        type.name = name;
        type.displayName = displayName;
        type.paymentKind = kind;
        return type;
    }
    void choosePayment(std::optional<PaymentTypeEnum> kind) {
        if (!kind) {
            GVariables::settingProvider().setPaymentType(std::nullopt);
            return;
        }
        if (*kind == PaymentTypeEnum::cash) {
            GVariables::settingProvider().setPaymentType(paymentType(kind, "Cash", "Pay at the counter"));
            return;
        }
        TerminalKinds::of(*kind).choose();
    }
    void askReceiptChoice(bool ask) {
        SettingsModel model;
        model.generalSettings.sendReceipt = ask;
        GVariables::settingProvider().setSettingsModel(model);
    }

    // A burger in its large portion with one sauce twice, and a plain cola.
    static ProductModel burger() {
        ProductModel p;
        p.id = 1;
        p.velmoName = QStringLiteral("Burger");
        p.displayName = QStringLiteral("Big Burger");
        p.price = 8.5;
        PortionModel normal;
        normal.id = 20;
        normal.velmoName = QStringLiteral("Normal");
        PortionModel large;
        large.id = 21;
        large.velmoName = QStringLiteral("Large");
        p.portions = {normal, large};
        p.currentPortionId = 21;
        Tags sauce;
        sauce.id = 70;
        sauce.velmoName = QStringLiteral("Mayo");
        sauce.tagGroupId = 7;
        sauce.price = 0.5;
        sauce.count = 2;
        p.selectedOrderTags = {sauce};
        return p;
    }
    static ProductModel cola() {
        ProductModel p;
        p.id = 2;
        p.velmoName = QStringLiteral("Cola");
        p.price = 2.0;
        return p;
    }
    static void addLine(ProductModel line, qint64 quantity) {
        line.quantity = quantity;
        GVariables::basketProvider().addItemToBasket(line);
    }

    // The page the flow runs over and the loading dialog of the basket send (its cover).
    void openLoading() {
        RouteSpec page;
        page.source = QUrl(QStringLiteral("qrc:/test/MainScreen.qml"));
        GVariables::navigator().open(page);
        GVariables::dialogService().coverSale();
        events.clear();
    }

    QStringList printedJob(int index) const { return EscPosDecoder::decode(printer.jobs().value(index), EscPosDecoder::Text::Latin1); }

    QStringList stages() const {
        QStringList out;
        for (const LogModel& e : log->events) out << e.stage;
        return out;
    }
    // The stages of the events the ticket flow itself wrote (not the request layer's).
    QStringList flowStages() const {
        QStringList out;
        for (const LogModel& e : log->events)
            if (e.stage != QLatin1String("Request") && e.stage != QLatin1String("Choose Method")) out << e.stage;
        return out;
    }
    QStringList documentsWith(const QString& field) const {
        QStringList out;
        for (const QString& d : server.documents)
            if (d.contains(field + QLatin1Char('('))) out << d;
        return out;
    }
};

// The text the customer would be shown for the task's failure; empty when it succeeded.
template <typename T>
QString shownFailureOf(QCoro::Task<T> task) {
    try {
        waitForTask(std::move(task));
    } catch (...) {
        return GVariables::converter().convertErrorText(std::current_exception());
    }
    return {};
}
