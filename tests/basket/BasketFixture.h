#pragma once

#include "BasketLines.h"
#include "DrawnFrame.h"
#include "SettledScreen.h"
#include "TestWorld.h"
#include "VisibleItems.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "platform/PlatformProfile.h"
#include "app/RootView.h"
#include "db/Database.h"
#include "db/DatabaseHelper.h"
#include "models/ProductModel.h"
#include "state/BasketProvider.h"
#include "backend/BasketService.h"
#include "state/SettingProvider.h"
#include "ui/DialogService.h"
#include "ui/KioskScreens.h"
#include "ui/ScreenMetrics.h"
#include "ui/basket/BasketLineListModel.h"
#include "ui/basket/BasketScreenModel.h"
#include "util/WaitForTask.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

namespace BasketFixture {

using BasketLines::chosenTag;
using BasketLines::line;

inline QList<qint64> quantities() {
    QList<qint64> list;
    for (const ProductModel& l : GVariables::basketProvider().basket()) list << l.quantity.value_or(-1);
    return list;
}

// Records the basket sends instead of running them.
class RecordingBasketService : public BasketService {
public:
    QCoro::Task<void> syncBasketToApi() override {
        ++sends;
        co_return;
    }
    int sends = 0;
};

using ::findVisible;

// Registers the screens' types once per process; each window has a root view of its own.
void registerScreens();

// One case: a fresh registry with a recording log, the local cache in a temporary folder
// holding the portions 11 "Normal", 12 "Large" and 13 (point-of-sale name only), secure
// records in memory, preferences in a scratch folder, and the kiosk's root window offscreen
// with a page under the sheet.
struct BasketWindow {
    TestWorld world;
    RecordingLogService* log = nullptr;
    InMemorySecureStorage* secure = nullptr;
    DatabaseHelper* db = nullptr;
    std::unique_ptr<WindowsMain> root = std::make_unique<WindowsMain>();
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
    std::vector<QCoro::Task<void>> open;

    BasketWindow();
    ~BasketWindow();

    Database& database() { return *waitForTask(db->getDatabase()); }
    // Sizes the window, reports the orientation and puts a page under the sheet; the
    // notifications this causes have been delivered when it returns.
    void show(int width, int height);
    // Opens the basket sheet as the basket button does and waits until it has risen.
    BasketScreenModel* openSheet();
    BasketScreenModel* sheetModel() const;
    bool sheetOpen() const;
    // Waits until every line's portion has been read.
    void settle();

    QQuickItem* item(const QString& name) const { return findVisible(window->contentItem(), name); }
    QQuickItem* lineItem(int row, const QString& name) const;
    void tap(QQuickItem* target);
    void tap(const QString& name) { tap(item(name)); }
    void tapLine(int row, const QString& name) { tap(lineItem(row, name)); }
    QString topSource() const;
};

}  // namespace BasketFixture
